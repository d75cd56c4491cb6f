#include "core/method/walls.h"

#include <algorithm>

namespace tickvane {

void FindWalls(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const SessionWindow& window, std::vector<Wall>& out)
{
    out.clear();
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    // The window's latest three bars, newest first.
    const PriceBar* before[3] = {};
    int held = 0;
    for (int32_t i = 0; i <= last; ++i) {
        if (!window.Contains(calendar[i])) {
            held = 0;
            continue;
        }
        const PriceBar& bar = bars[static_cast<size_t>(i)];
        if (i >= 3 && held >= 3) {
            const PriceBar& b1 = *before[0];
            const PriceBar& b2 = *before[1];
            const PriceBar& b3 = *before[2];
            Wall wall { -1, -1, i, i + WallLength };
            const bool top = b1.high == b2.high && b2.high > b3.high && bar.high < b1.high;
            const bool bottom = b1.low == b2.low && b2.low < b3.low && bar.low > b1.low;
            if (top)
                wall.upper = b1.high;
            if (bottom)
                wall.lower = b1.low;
            if (top || bottom)
                out.push_back(wall);
        }
        before[2] = before[1];
        before[1] = before[0];
        before[0] = &bar;
        held = std::min(held + 1, 3);
    }
}

} // namespace tickvane
