#include "core/method/trend_flags.h"

#include "core/method/trailing_averages.h"

#include <algorithm>
#include <array>

namespace tickvane {

namespace {

enum class CloseTest { Required, None };

void FindFlags(const std::vector<PriceBar>& bars, int32_t current, const std::array<int, 3>& periods,
    CloseTest closeTest, std::vector<float>& out)
{
    const int32_t c = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    out.assign(static_cast<size_t>(c < 0 ? 0 : c + 1), 0.0f);
    // The average for bar b covers the closes up to bar b; none is needed beyond c − 1, so the
    // current bar's close is never read.
    const int32_t lastAverage = c - 1;
    std::array<std::vector<float>, 3> averages;
    for (size_t k = 0; k < periods.size(); ++k)
        TrailingSimpleAverage(bars, lastAverage, periods[k], averages[k]);
    const int32_t first = periods[2] + 1;
    for (int32_t b = first; b <= c - 1; ++b) {
        int rising = 0;
        int falling = 0;
        for (const auto& average : averages) {
            rising += average[static_cast<size_t>(b)] > average[static_cast<size_t>(b - 1)];
            falling += average[static_cast<size_t>(b)] < average[static_cast<size_t>(b - 1)];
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
