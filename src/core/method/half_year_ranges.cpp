/*
 * Builds half-year opening ranges from daily bars. HalfYearWalk::Add keeps the latest range in its
 * state and pushes the previous one to `out` when a new range opens. Finish pushes the latest.
 * FindHalfYearRanges runs the walk from bar 0 to the current bar.
 */
#include "core/method/half_year_ranges.h"

#include <algorithm>

namespace tickvane {

void HalfYearWalk::Add(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t i,
    std::vector<HalfYearRange>& out)
{
    HalfYearWalkState& s = state;
    const BarTime& when = calendar[i];
    const PriceBar& bar = bars[static_cast<size_t>(i)];
    // A range opens only while none is open, so the later bars of the same ten days extend it
    // instead of reopening it.
    const bool opening = (when.month == 1 || when.month == 7) && when.day <= 10;
    if (opening && !s.open) {
        // The starting range has high −1, so the first opening pushes nothing.
        if (s.range.high > 0)
            out.push_back(s.range);
        s.range = { bar.high, bar.low, i, i };
        s.open = true;
        s.taken = 0;
        return;
    }
    // Clearing `open` lets the next January or July bar start a new range.
    if (when.month == 2 || when.month == 8) {
        s.open = false;
        return;
    }
    if (s.open && s.taken < 10) {
        s.range.high = std::max(s.range.high, bar.high);
        s.range.low = std::min(s.range.low, bar.low);
        // The tenth bar taken sets lastIndex, and bars after it leave the range unchanged.
        if (++s.taken == 10)
            s.range.lastIndex = i;
    }
}

void HalfYearWalk::Finish(std::vector<HalfYearRange>& out) const
{
    if (state.range.high > 0)
        out.push_back(state.range);
}

void FindHalfYearRanges(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    std::vector<HalfYearRange>& out)
{
    out.clear();
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    HalfYearWalk walk;
    for (int32_t i = 0; i <= last; ++i)
        walk.Add(bars, calendar, i, out);
    walk.Finish(out);
}

} // namespace tickvane
