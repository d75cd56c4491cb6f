#include "core/method/trend_flags.h"

#include "core/chart/averages.h"

#include <algorithm>
#include <array>

namespace tickvane {

namespace {

enum class CloseTest { Required, None };

void FindFlags(const std::vector<PriceBar>& bars, int32_t current, const std::array<int32_t, 3>& periods,
    CloseTest closeTest, std::vector<float>& out)
{
    const int32_t c = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    out.assign(static_cast<size_t>(c < 0 ? 0 : c + 1), 0.0f);
    const int32_t first = periods[2] + 1;
    if (c - 1 < first)
        return;
    // The chart's simple averages over the closes of bars 0 … c − 1: the average for bar b covers
    // the closes up to bar b, and none is needed beyond c − 1, so the current bar is never read.
    std::vector<float> closes(static_cast<size_t>(c));
    for (size_t b = 0; b < closes.size(); ++b)
        closes[b] = bars[b].close;
    std::array<IndicatorList, 3> averages;
    for (size_t k = 0; k < periods.size(); ++k)
        SimpleAverageOfCloses(closes, periods[k], averages[k]);
    for (int32_t b = first; b <= c - 1; ++b) {
        int rising = 0;
        int falling = 0;
        for (size_t k = 0; k < periods.size(); ++k) {
            const float now = SimpleAverageAt(averages[k], periods[k], b);
            const float before = SimpleAverageAt(averages[k], periods[k], b - 1);
            rising += now > before;
            falling += now < before;
        }
        const PriceBar& bar = bars[static_cast<size_t>(b)];
        const double range = static_cast<double>(bar.high) - bar.low;
        const bool strongClose = closeTest == CloseTest::None || bar.close > bar.low + range * 0.15;
        const bool weakClose = closeTest == CloseTest::None || bar.close < bar.high - range * 0.15;
        float flag = 0;
        if (rising == 3 && strongClose)
            flag = -1;
        else if (falling == 3 && weakClose)
            flag = 1;
        out[static_cast<size_t>(b)] = flag;
    }
}

} // namespace

void FindPowerPlayFlags(const std::vector<PriceBar>& bars, int32_t current, std::vector<float>& out)
{
    FindFlags(bars, current, { 3, 5, 10 }, CloseTest::Required, out);
}

void FindPositionFlags(const std::vector<PriceBar>& bars, int32_t current, std::vector<float>& out)
{
    FindFlags(bars, current, { 5, 10, 20 }, CloseTest::None, out);
}

} // namespace tickvane
