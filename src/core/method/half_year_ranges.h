#pragma once

#include "core/data/price_bar.h"
#include "core/method/bar_calendar.h"
#include "core/method/bar_walk.h"

#include <vector>

namespace tickvane {

// The opening range of a half-year (YOR) on daily data: the high and low of its first bar and the
// ten bars after it.
struct HalfYearRange {
    float high = -1;
    float low = -1;
    int32_t firstIndex = -1;
    int32_t lastIndex = -1; // the tenth bar after the first; the first itself until that bar is seen
    bool operator==(const HalfYearRange&) const = default;
};

// A bar in the first ten days of January or July opens a range when none is open; February and
// August close it. Ranges with a high above 0 are kept, the latest one included.
void FindHalfYearRanges(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    std::vector<HalfYearRange>& out);

struct HalfYearWalkState {
    HalfYearRange range; // the latest one
    bool open = false;
    int32_t taken = 0; // bars after the first taken into the range
};

// The walk behind FindHalfYearRanges, one bar at a time; `out` gets the ranges before the latest,
// Finish the latest.
class HalfYearWalk : public Resumable<HalfYearWalkState> {
public:
    void Add(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t i,
        std::vector<HalfYearRange>& out);
    void Finish(std::vector<HalfYearRange>& out) const;
};

} // namespace tickvane
