/*
 * Reads a series' session hours from its method settings record and tests whether a bar's local
 * time of day falls inside them, using the inline InSession test.
 */
#include "core/trading/session_hours.h"

#include "core/util/dates.h"

namespace tickvane {

SessionHours SessionHours::Of(const PriceSeries& series)
{
    const SorvikSettings& method = series.methodSettings;
    return { method[SorvikSettings::StartHour], method[SorvikSettings::StartMinute],
        method[SorvikSettings::EndHour], method[SorvikSettings::EndMinute] };
}

bool BarInSession(const PriceSeries& series, int32_t index)
{
    // The index is cast without a check, so the caller must pass an index within the series' bars.
    const CalendarRecord local = ToCalendar(series.bars[static_cast<size_t>(index)].time);
    return InSession(local.hour, local.minute, SessionHours::Of(series));
}

} // namespace tickvane
