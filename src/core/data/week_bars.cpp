/*
 * Merges ascending bars into Sunday-started weeks. A weekday finder caches the local-day range of
 * the last time it converted, so a run of bars on one day costs one localtime_r call and two
 * mktime calls.
 */
#include "core/data/week_bars.h"

#include <ctime>

namespace tickvane {
namespace {

// Local weekday of a time, converting each calendar day once: bars come in runs of one day.
class WeekdayOf {
public:
    int operator()(int32_t time)
    {
        // The starting range [0, 0) holds no time, so the first call always converts.
        if (!(time >= dayStart && time < dayEnd)) {
            const std::time_t t = time;
            std::tm local {};
            localtime_r(&t, &local);
            weekday = local.tm_wday;
            std::tm midnight = local;
            midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
            // An isdst of -1 lets mktime work out daylight saving, so 23- and 25-hour days get
            // their real bounds.
            midnight.tm_isdst = -1;
            const std::time_t start = std::mktime(&midnight);
            std::tm next = local;
            // mktime carries a day past the month's end into the next month.
            next.tm_mday += 1;
            next.tm_hour = next.tm_min = next.tm_sec = 0;
            next.tm_isdst = -1;
            const std::time_t end = std::mktime(&next);
            // Without a sound day range, fall back to converting this one time only.
            if (start != -1 && end != -1 && start <= t && t < end) {
                dayStart = start;
                dayEnd = end;
            } else {
                // An empty range makes the next call convert again.
                dayStart = dayEnd = 0;
            }
        }
        return weekday;
    }

private:
    int64_t dayStart = 0;
    int64_t dayEnd = 0;
    int weekday = 0;
};

} // namespace

std::vector<PriceBar> MergeWeeks(const std::vector<PriceBar>& bars)
{
    std::vector<PriceBar> weeks;
    WeekdayOf weekdayOf;
    bool inProgress = false;
    PriceBar week;
    for (const PriceBar& bar : bars) {
        // tm_wday 0 is Sunday, and every bar on a Sunday begins a new week.
        if (weekdayOf(bar.time) == 0) {
            if (inProgress)
                weeks.push_back(week);
            week = bar;
            inProgress = true;
        } else if (inProgress) {
            if (bar.low < week.low)
                week.low = bar.low;
            if (bar.high > week.high)
                week.high = bar.high;
            week.close = bar.close;
        }
    }
    return weeks;
}

} // namespace tickvane
