#pragma once

#include "core/method/bar_calendar.h"
#include "core/trading/session_hours.h"

namespace tickvane {

struct SorvikSettings;

// The regular session the method's levels are built on, by local time of day: the session clock's
// hours, where an end hour of -1 means 16:00 and a start minute of -1 means minute 0. When the
// start hour is not before the end hour (also a start and end in one hour) the window wraps past
// midnight.
struct SessionWindow : SessionHours {
    static SessionWindow From(const SorvikSettings& settings);

    // The session clock's own test of a time of day.
    bool Contains(int hour, int minute) const { return InSession(hour, minute, *this); }
    bool Contains(const BarTime& bar) const { return Contains(bar.hour, bar.minute); }
    // Five minutes before the end (an end minute below 5 borrows from the hour), as hour × 60 +
    // minute. Bars are compared with it by their hour and minute.
    int PreCloseMinuteOfDay() const;
    int StartMinuteOfDay() const { return startHour * 60 + startMinute; }
};

} // namespace tickvane
