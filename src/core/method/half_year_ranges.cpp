#include "core/method/half_year_ranges.h"

#include <algorithm>

namespace tickvane {

void FindHalfYearRanges(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    std::vector<HalfYearRange>& out)
{
    out.clear();
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    HalfYearRange range;
    bool open = false;
    int32_t taken = 0; // bars after the first taken into the range
    for (int32_t i = 0; i <= last; ++i) {
        const BarTime& when = calendar[i];
        const PriceBar& bar = bars[static_cast<size_t>(i)];
        const bool opening = (when.month == 1 || when.month == 7) && when.day <= 10;
        if (opening && !open) {
            if (range.high > 0)
                out.push_back(range);
            range = { bar.high, bar.low, i, i };
            open = true;
            taken = 0;
            continue;
        }
        if (when.month == 2 || when.month == 8) {
            open = false;
            continue;
        }
        if (open && taken < 10) {
            range.high = std::max(range.high, bar.high);
            range.low = std::min(range.low, bar.low);
            if (++taken == 10)
                range.lastIndex = i;
        }
    }
    if (range.high > 0)
        out.push_back(range);
}

} // namespace tickvane
