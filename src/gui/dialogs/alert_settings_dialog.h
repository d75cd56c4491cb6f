#pragma once

#include "core/trading/alert_settings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace tickvane {

class SettingsStore;
class UiHost;

// "Alert settings": when stepping pauses by itself. OK stores the seven values in the settings
// (the caller writes them); a per cent that is no whole number from 0 to 100 is refused through
// the UiHost and the dialog stays open.
class AlertSettingsDialog : public QDialog {
    Q_OBJECT

public:
    AlertSettingsDialog(SettingsStore& settings, UiHost& ui, QWidget* parent = nullptr);

    AlertEntries Entries() const;
    void accept() override;

private:
    void UpdateEnabled();

    SettingsStore& settings;
    UiHost& ui;
    QCheckBox* trendLine = nullptr;
    QCheckBox* average = nullptr;
    QCheckBox* posToNeg = nullptr;
    QCheckBox* negToPos = nullptr;
    QCheckBox* moveOn = nullptr;
    QLineEdit* movePercent = nullptr;
    QCheckBox* stopOn = nullptr;
    QLineEdit* stopLoss = nullptr;
    QCheckBox* trailing = nullptr;
};

} // namespace tickvane
