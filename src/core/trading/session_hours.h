#pragma once

#include "core/data/price_series.h"

#include <cstdint>

namespace tickvane {

// The regular session's start and end (hour, minute), local time.
struct SessionHours {
    int32_t startHour = 9;
    int32_t startMinute = 30;
    int32_t endHour = 16;
    int32_t endMinute = 0;

    // The hours kept in the method settings record of the series.
    static SessionHours Of(const PriceSeries& series);
};

// Whether a time of day lies in the session, ends included. A session whose start hour is not
// before its end hour runs across midnight (or within one hour). Inline: the method's walks ask it
// for every bar.
inline bool InSession(int32_t hour, int32_t minute, const SessionHours& hours)
{
    const bool atStart = hour == hours.startHour && minute >= hours.startMinute;
    const bool atEnd = hour == hours.endHour && minute <= hours.endMinute;
    if (hours.startHour >= hours.endHour)
        return hour > hours.startHour || atStart || hour < hours.endHour || atEnd;
    return (hour > hours.startHour && hour < hours.endHour) || atStart || atEnd;
}
// The same for the local time of day of a bar of the series.
bool BarInSession(const PriceSeries& series, int32_t index);

} // namespace tickvane
