/*
 * Translates between the stored pause-alert settings and the alerts form's entries. The per cent
 * fields are validated before anything is stored.
 */
#include "core/trading/alert_settings.h"

#include "core/trading/settings_store.h"

namespace tickvane {

AlertEntries CurrentAlertEntries(const SettingsStore& settings)
{
    AlertEntries entries;
    entries.trendLine = settings.trendLine != 0;
    entries.average = settings.average != 0;
    entries.posToNeg = settings.posToNeg != 0;
    entries.negToPos = settings.negToPos != 0;
    // A stored move of 0 shows as an unchecked box, but its value is still passed on to the form.
    entries.moveOn = settings.movePercent >= 1;
    entries.movePercent = settings.movePercent;
    entries.stopOn = settings.stopLoss >= 1;
    entries.stopLoss = settings.stopLoss;
    entries.trailing = settings.trailing != 0;
    return entries;
}

std::optional<AlertRefusal> ApplyAlertEntries(SettingsStore& settings, const AlertEntries& entries)
{
    using namespace alert_settings_messages;
    const auto inRange = [](const std::optional<int64_t>& value) {
        return value && *value >= 0 && *value <= MaxAlertPercent;
    };
    // Both fields are checked before the first store, so a refusal leaves every setting as it was.
    // An unchecked box passes whatever its field holds, even text that is no number.
    if (entries.moveOn && !inRange(entries.movePercent))
        return AlertRefusal { AlertField::MovePercent, MovePercentRange };
    if (entries.stopOn && !inRange(entries.stopLoss))
        return AlertRefusal { AlertField::StopLoss, StopLossRange };
    settings.trendLine = entries.trendLine ? 1 : 0;
    settings.average = entries.average ? 1 : 0;
    settings.posToNeg = entries.posToNeg ? 1 : 0;
    settings.negToPos = entries.negToPos ? 1 : 0;
    // A checked value lies between 0 and 100, so the cast to int32_t keeps it. A checked box with
    // 0 stores 0, the same as an unchecked one.
    settings.movePercent = entries.moveOn ? static_cast<int32_t>(*entries.movePercent) : 0;
    settings.stopLoss = entries.stopOn ? static_cast<int32_t>(*entries.stopLoss) : 0;
    settings.trailing = entries.trailing ? 1 : 0;
    return std::nullopt;
}

} // namespace tickvane
