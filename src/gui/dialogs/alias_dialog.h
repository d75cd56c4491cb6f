#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tickvane {

class SettingsStore;

// "Change Alias": the name shown beside one's high scores. OK stores the text in the settings and
// the registry value `Alias`; Cancel leaves it.
class AliasDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* Title = "Change Alias";
    static constexpr int MaxLength = 100;

    explicit AliasDialog(SettingsStore& settings, QWidget* parent = nullptr);

    QLineEdit* Field() const { return field; }
    QPushButton* OkButton() const { return okButton; }
    QPushButton* CancelButton() const { return cancelButton; }

    void accept() override;

private:
    SettingsStore& settings;
    QLineEdit* field = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

} // namespace tickvane
