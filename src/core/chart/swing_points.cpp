/*
 * Finds swing highs and lows by comparing each bar with N neighbours on each side. When given an
 * earlier current bar, it keeps the swings already settled, drops the rest and scans only later
 * bars, appending in bar order.
 */
#include "core/chart/swing_points.h"

#include <algorithm>

namespace tickvane {

void FindSwingPoints(
    std::span<const PriceBar> bars, int32_t barsEachSide, std::vector<SwingPoint>& out, int32_t heldCurrent)
{
    const auto current = static_cast<int32_t>(bars.size()) - 1;
    const int32_t n = barsEachSide;
    // At least 2N + 1 bars are needed: N = 2 requires current ≥ 4.
    if (n <= 0 || n > current - n) {
        out.clear();
        return;
    }
    int32_t first = n;
    if (heldCurrent >= 0) {
        // Swings of bars up to here were decided with all their neighbours known.
        const int32_t known = std::min(heldCurrent, current) - n;
        // The list is in bar order.
        while (!out.empty() && out.back().bar > known)
            out.pop_back();
        first = std::max(n, known + 1);
    } else {
        out.clear();
    }
    for (int32_t i = first; i <= current - n; ++i) {
        const PriceBar& bar = bars[static_cast<size_t>(i)];
        bool isHigh = true;
        bool isLow = true;
        // The loop stops early once the bar can be neither a high nor a low.
        for (int32_t j = i - n; j <= i + n && (isHigh || isLow); ++j) {
            if (j == i)
                continue;
            const PriceBar& other = bars[static_cast<size_t>(j)];
            isHigh = isHigh && other.high < bar.high;
            isLow = isLow && other.low > bar.low;
        }
        if (isHigh)
            out.push_back({ bar.high, 1, i });
        if (isLow)
            out.push_back({ bar.low, 0, i });
    }
}

} // namespace tickvane
