#include "core/method/trend_flags.h"

#include <algorithm>
#include <array>

namespace tickvane {

namespace {

enum class CloseTest { Required, None };

// The simple average of the closes ending at a bar, as the chart computes it (a sum slid along
// one bar at a time, values rounded to float), but over every bar: the chart's own lists keep
// only the bars in view.
class SlidingAverage {
public:
    SlidingAverage(const std::vector<PriceBar>& bars, int n)
        : bars(bars)
        , n(n)
    {
    }
    // Takes in bar b (bars must come in order from 0) and returns the average ending at it,
    // valid from b = n on.
    float Add(int32_t b)
    {
        sum += bars[static_cast<size_t>(b)].close;
        if (b >= n)
            sum -= bars[static_cast<size_t>(b - n)].close;
        return static_cast<float>(sum / n);
    }

private:
    const std::vector<PriceBar>& bars;
    const int n;
    double sum = 0;
};

void FindFlags(const std::vector<PriceBar>& bars, int32_t current, const std::array<int, 3>& periods,
    CloseTest closeTest, std::vector<float>& out)
{
    const int32_t c = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    out.assign(static_cast<size_t>(c < 0 ? 0 : c + 1), 0.0f);
    std::array<SlidingAverage, 3> averages { SlidingAverage(bars, periods[0]),
        SlidingAverage(bars, periods[1]), SlidingAverage(bars, periods[2]) };
    std::array<float, 3> before {};
    const int32_t first = periods[2] + 1;
    // The average for bar b covers the closes up to bar b; none is needed beyond c − 1, so the
    // current bar's close is never read.
    for (int32_t b = 0; b <= c - 1; ++b) {
        int rising = 0;
        int falling = 0;
        for (size_t k = 0; k < averages.size(); ++k) {
            const float now = averages[k].Add(b);
            rising += now > before[k];
            falling += now < before[k];
            before[k] = now;
        }
        if (b < first)
            continue;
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
