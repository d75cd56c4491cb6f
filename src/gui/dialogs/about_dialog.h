#pragma once

#include <QDialog>

class QLabel;

namespace tickvane {

// "About Tickvane": the program's name, icon and version as built, what it is, and its maker.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* Caption = "About Tickvane";
    static constexpr const char* Maker = "Morrowgate";
    static constexpr const char* Summary = "Trading simulator and chart-reading trainer";

    explicit AboutDialog(QWidget* parent = nullptr);

    // "Version 10.1.0", from the build.
    static QString VersionText();
    // "Copyright © 2026 Morrowgate", with the year the program was built.
    static QString CopyrightText();

    QLabel* const nameLabel;
    QLabel* const versionLabel;
    QLabel* const copyrightLabel;
};

} // namespace tickvane
