#pragma once

#include "core/data/price_bar.h"
#include "core/util/dates.h"

#include <cstdint>
#include <vector>

namespace tickvane {

// The local calendar fields of one bar's time, as the method's rules read them.
struct BarTime {
    DateValue time = 0;
    int32_t localDay = 0; // days since 1970-01-01 in local time: equal for bars of one calendar day
    int16_t year = 0;
    int16_t dayOfYear = 0; // 0–365
    int8_t month = 0; // 1–12
    int8_t day = 0; // 1–31
    int8_t weekday = 0; // 0 = Sunday … 6 = Saturday
    int8_t hour = 0;
    int8_t minute = 0;
    bool known = false;

    int MinuteOfDay() const { return hour * 60 + minute; }
    // Monday 0 … Sunday 6.
    int MondayWeekday() const { return (weekday + 6) % 7; }
};

// Local calendar fields of the bars 0 … count − 1, kept from one recomputation to the next so that
// a step converts only the bars whose time it has not seen (the time zone lookup is the costliest
// part of a recomputation over a long intraday series). Follows the process's time zone.
class BarCalendar {
public:
    // Makes the entries of bars 0 … count − 1 match those bars' times; entries before `from` are
    // taken to match already.
    void Update(const std::vector<PriceBar>& bars, int32_t count, int32_t from = 0);
    const BarTime& operator[](int32_t bar) const { return times[static_cast<size_t>(bar)]; }
    void Clear() { times.clear(); }

    static BarTime Convert(DateValue time);

private:
    std::vector<BarTime> times;
};

} // namespace tickvane

namespace tickvane {

enum class WeekStart { Sunday, Monday };

// A bar starts a new week when its weekday number (counted from `start`) is lower than the bar
// before it, or when a week or more of calendar days lies between them.
inline bool StartsNewWeek(const BarTime& previous, const BarTime& bar, WeekStart start)
{
    const int before = start == WeekStart::Monday ? previous.MondayWeekday() : previous.weekday;
    const int now = start == WeekStart::Monday ? bar.MondayWeekday() : bar.weekday;
    return now < before || bar.localDay - previous.localDay >= 7;
}

} // namespace tickvane
