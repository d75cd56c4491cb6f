/*
 * Finds double tops and bottoms inside the session window. The walk state holds the latest three
 * in-window highs and lows, newest first, and each bar is first tested against them and only then
 * pushed in. A bar outside the window sets the count to 0, so testing resumes only once three new
 * in-window bars have been seen.
 */
#include "core/method/walls.h"

#include <algorithm>

namespace tickvane {

void WallWalk::Add(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t i,
    const SessionWindow& window, std::vector<Wall>& out)
{
    WallWalkState& s = state;
    if (!window.Contains(calendar[i])) {
        s.held = 0;
        return;
    }
    const PriceBar& bar = bars[static_cast<size_t>(i)];
    if (i >= 3 && s.held >= 3) {
        Wall wall { -1, -1, i, i + WallLength };
        // For example, held highs 12, 12, 11 (newest first) and a bar high of 11.5 make a top at
        // 12; a bottom is the mirror image on the lows.
        const bool top = s.highs[0] == s.highs[1] && s.highs[1] > s.highs[2] && bar.high < s.highs[0];
        const bool bottom = s.lows[0] == s.lows[1] && s.lows[1] < s.lows[2] && bar.low > s.lows[0];
        if (top)
            wall.upper = s.highs[0];
        if (bottom)
            wall.lower = s.lows[0];
        if (top || bottom)
            out.push_back(wall);
    }
    std::copy_backward(s.highs, s.highs + 2, s.highs + 3);
    std::copy_backward(s.lows, s.lows + 2, s.lows + 3);
    s.highs[0] = bar.high;
    s.lows[0] = bar.low;
    // Capped at 3, so the count shows only whether all three slots hold bars seen since the last
    // reset.
    s.held = std::min(s.held + 1, 3);
}

void FindWalls(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const SessionWindow& window, std::vector<Wall>& out)
{
    out.clear();
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    WallWalk walk;
    for (int32_t i = 0; i <= last; ++i)
        walk.Add(bars, calendar, i, window, out);
}

} // namespace tickvane
