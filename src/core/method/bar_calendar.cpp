/*
 * Turns bar times into local calendar fields and keeps them per bar index, so that a recomputation
 * reconverts only the bars whose time has changed. Convert relies on localtime_r and the tm_gmtoff
 * offset of the process's time zone.
 */
#include "core/method/bar_calendar.h"

#include <algorithm>
#include <ctime>

namespace tickvane {

BarTime BarCalendar::Convert(DateValue time)
{
    BarTime out;
    out.time = time;
    const std::time_t moment = time;
    std::tm fields {};
    if (!localtime_r(&moment, &fields))
        return out;
    out.year = static_cast<int16_t>(fields.tm_year + 1900);
    out.dayOfYear = static_cast<int16_t>(fields.tm_yday);
    out.month = static_cast<int8_t>(fields.tm_mon + 1);
    out.day = static_cast<int8_t>(fields.tm_mday);
    out.weekday = static_cast<int8_t>(fields.tm_wday);
    out.hour = static_cast<int8_t>(fields.tm_hour);
    out.minute = static_cast<int8_t>(fields.tm_min);
    // Local seconds since the epoch, floored to whole days (times before 1970 count downwards).
    const int64_t local = static_cast<int64_t>(time) + fields.tm_gmtoff;
    // The division is floored for negative values: a local time of -1 gives day -1, and 86399
    // gives day 0.
    out.localDay = static_cast<int32_t>(local >= 0 ? local / 86400 : -((-local + 86399) / 86400));
    out.known = true;
    return out;
}

void BarCalendar::Update(const std::vector<PriceBar>& bars, int32_t count, int32_t from)
{
    // A negative count reads as 0. The vector only grows, so an entry past count can outlast a
    // call with a smaller count.
    const size_t n = static_cast<size_t>(count < 0 ? 0 : count);
    if (times.size() < n)
        times.resize(n);
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < n && i < bars.size(); ++i) {
        BarTime& entry = times[i];
        // A bar is converted only when its entry is unknown or holds a different time.
        if (!entry.known || entry.time != bars[i].time)
            entry = Convert(bars[i].time);
    }
}

} // namespace tickvane
