#pragma once

#include "core/method/method_settings_form.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace tickvane {

class TimeSelDropDown;

// "Sorvik Settings": the daily session's start and end times, the attack rate and two boxes. OK
// puts them into the record and `skipAfterHours`; the caller saves both. Cancel changes nothing.
class MethodSettingsDialog : public QDialog {
    Q_OBJECT

public:
    MethodSettingsDialog(SorvikSettings& method, int32_t& skipAfterHours, QWidget* parent = nullptr);

    MethodSettingsEntries Entries() const;
    TimeSelDropDown* StartTime() const { return startTime; }
    TimeSelDropDown* EndTime() const { return endTime; }

    void accept() override;

private:
    SorvikSettings& method;
    int32_t& skipAfterHours;
    TimeSelDropDown* startTime = nullptr;
    TimeSelDropDown* endTime = nullptr;
    QComboBox* attkRate = nullptr;
    QCheckBox* attkExtra = nullptr;
    QCheckBox* skipAfterHoursBox = nullptr;
};

} // namespace tickvane
