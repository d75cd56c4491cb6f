#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tickvane {

class SettingsStore;

namespace alert_settings_messages {
inline constexpr const char* Caption = "Error";
inline constexpr const char* MovePercentRange = "Enter the move as a whole number of per cent from 0 to 100.";
inline constexpr const char* StopLossRange
    = "Enter the stop loss as a whole number of per cent from 0 to 100.";
} // namespace alert_settings_messages

inline constexpr int64_t MaxAlertPercent = 100;

// The pause conditions as the alerts form shows them: a per cent box is checked while its stored
// value is 1 or more.
struct AlertEntries {
    bool trendLine = false;
    bool average = false;
    bool posToNeg = false;
    bool negToPos = false;
    bool moveOn = false;
    // The per cent fields as typed, read with the user's locale; nullopt: the text is no whole
    // number (an empty field reads as 0). A field counts only while its box is checked.
    std::optional<int64_t> movePercent;
    bool stopOn = false;
    std::optional<int64_t> stopLoss;
    bool trailing = false;
};

// What the form shows for the current settings.
AlertEntries CurrentAlertEntries(const SettingsStore& settings);

enum class AlertField { MovePercent, StopLoss };
struct AlertRefusal {
    AlertField field;
    std::string text; // shown with alert_settings_messages::Caption
};

// The form's OK: each box is stored, a per cent value is its field when the box is checked and 0
// otherwise. A checked box whose field is no whole number from 0 to 100 is refused and nothing
// changes. The caller writes the seven values (SaveAlerts).
std::optional<AlertRefusal> ApplyAlertEntries(SettingsStore& settings, const AlertEntries& entries);

} // namespace tickvane
