#include "core/chart/swing_points.h"

namespace tickvane {

void FindSwingPoints(std::span<const PriceBar> bars, int32_t barsEachSide, std::vector<SwingPoint>& out)
{
    out.clear();
    const auto current = static_cast<int32_t>(bars.size()) - 1;
    const int32_t n = barsEachSide;
    if (n <= 0 || n > current - n)
        return;
    for (int32_t i = n; i <= current - n; ++i) {
        const PriceBar& bar = bars[static_cast<size_t>(i)];
        bool isHigh = true;
        bool isLow = true;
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
