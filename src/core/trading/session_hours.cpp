#include "core/trading/session_hours.h"

#include "core/util/dates.h"

namespace tickvane {

SessionHours SessionHours::Of(const PriceSeries& series)
{
    const SorvikSettings& method = series.methodSettings;
    return { method[SorvikSettings::StartHour], method[SorvikSettings::StartMinute],
        method[SorvikSettings::EndHour], method[SorvikSettings::EndMinute] };
}

bool InSession(int32_t hour, int32_t minute, const SessionHours& hours)
{
    const bool atStart = hour == hours.startHour && minute >= hours.startMinute;
    const bool atEnd = hour == hours.endHour && minute <= hours.endMinute;
    if (hours.startHour >= hours.endHour)
        return hour > hours.startHour || atStart || hour < hours.endHour || atEnd;
    return (hour > hours.startHour && hour < hours.endHour) || atStart || atEnd;
}

bool BarInSession(const PriceSeries& series, int32_t index)
{
    const CalendarRecord local = ToCalendar(series.bars[static_cast<size_t>(index)].time);
    return InSession(local.hour, local.minute, SessionHours::Of(series));
}

} // namespace tickvane
