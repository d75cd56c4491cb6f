// Every formula of the chart against a plain textbook computation in double precision, on a
// made-up but ordinary daily history. The chart stores floats step by step, so the two agree
// within float tolerance rather than bit for bit.

#include "chart_test_bars.h"
#include "core/chart/chart_indicators.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tickvane {
namespace {

using test::FixtureBars;
using test::TestSeries;

// Takes closes for bars 0 through `current` inclusive, so the result has current + 1 entries.
std::vector<double> Closes(const std::vector<PriceBar>& bars, int32_t current)
{
    std::vector<double> closes;
    for (int32_t b = 0; b <= current; ++b)
        closes.push_back(bars[static_cast<size_t>(b)].close);
    return closes;
}

// Both ends are inclusive; for example first 1 and last 20 average 20 values.
double Mean(const std::vector<double>& values, int32_t first, int32_t last)
{
    double sum = 0;
    for (int32_t i = first; i <= last; ++i)
        sum += values[static_cast<size_t>(i)];
    return sum / (last - first + 1);
}

// EMA seeded with the first value.
std::vector<double> Ema(const std::vector<double>& values, int32_t period)
{
    // Period 12 gives alpha = 2 / 13, about 0.154. The output has one entry per input, starting
    // from values[0] itself.
    const double alpha = 2.0 / (period + 1);
    std::vector<double> out { values[0] };
    for (size_t i = 1; i < values.size(); ++i)
        out.push_back(alpha * values[i] + (1 - alpha) * out.back());
    return out;
}

// Population deviation (dividing by the count, not count − 1) around a centre the caller supplies.
// That centre need not be the mean of this same window.
double StandardDeviation(double centre, const std::vector<double>& closes, int32_t first, int32_t last)
{
    double sum = 0;
    for (int32_t i = first; i <= last; ++i)
        sum += (closes[static_cast<size_t>(i)] - centre) * (closes[static_cast<size_t>(i)] - centre);
    return std::sqrt(sum / (last - first + 1));
}

void ExpectNear(
    const IndicatorList& list, const std::vector<double>& expected, double tolerance, const char* name)
{
    // A count mismatch ends the check before any entry is compared. A NaN expected entry means the
    // chart entry must hold no value at all.
    ASSERT_EQ(list.count, static_cast<int32_t>(expected.size())) << name;
    for (int32_t e = 0; e < list.count; ++e) {
        if (std::isnan(expected[static_cast<size_t>(e)])) {
            EXPECT_FALSE(HasValue(list[e].value)) << name << "[" << e << "]";
            continue;
        }
        ASSERT_NEAR(list[e].value, expected[static_cast<size_t>(e)], tolerance) << name << "[" << e << "]";
    }
}

class CrossCheck : public testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        bars = FixtureBars();
        // The parameter is the bar the series is positioned at, so every expected list is built
        // only from bars up to it.
        current = GetParam();
        closes = Closes(bars, current);
        // The first average stays simple and is compared against `Mean`. The second, with `exp2`
        // set, is compared against `Ema`.
        settings.avg1 = 20;
        settings.avg2 = 12;
        settings.exp2 = 1;
        settings.macdFast = 12;
        settings.macdSlow = 26;
        settings.macdSignal = 9;
        settings.bolPeriod = 20;
        settings.bolDeviation = 2.0;
        settings.keltPeriod = 20;
        settings.keltATR = 2;
        settings.keltMult = 2;
        settings.rsiPeriod = 14;
        settings.dmiPeriod = 7;
        settings.stoKPeriod = 14;
        settings.stoDPeriod = 3;
        // The bars are copied into the series, so the fixture keeps its own `bars` for the tests
        // that need highs and lows.
        TestSeries s(bars, current);
        // A fatal failure here ends `SetUp`, and the test body does not run on unset results.
        ASSERT_TRUE(indicators.RecalculateIndicators(s.series, settings));
    }

    std::vector<PriceBar> bars;
    int32_t current = 0;
    std::vector<double> closes;
    IndicatorSettings settings;
    ChartIndicators indicators;
};

// Prices around 40-60: a float carries them to about 4e-6.
constexpr double Tolerance = 1e-4;

TEST_P(CrossCheck, SimpleAndExponentialAverages)
{
    const IndicatorResults& r = indicators.Results();
    // The simple average entry for bar b is the mean of the 20 closes ending at b, b = 20 … c − 1.
    std::vector<double> simple;
    // Entries start at bar 20 and stop at current − 1; for example current 40 gives 20 entries,
    // for bars 20 to 39.
    for (int32_t b = 20; b < current; ++b)
        simple.push_back(Mean(closes, b - 19, b));
    ExpectNear(r.ma[0].list, simple, Tolerance, "sma");
    for (int32_t e = 0; e < r.ma[0].list.count; ++e)
        ASSERT_EQ(r.ma[0].list[e].bar, e + 20);
    // The exponential average covers every bar up to `current`, one entry per close.
    ExpectNear(r.ma[1].list, Ema(closes, 12), Tolerance, "ema");
}

TEST_P(CrossCheck, Macd)
{
    const IndicatorResults& r = indicators.Results();
    // Both averages are seeded with closes[0], so line[0] is 0 and the signal starts at 0 too.
    const std::vector<double> fast = Ema(closes, 12);
    const std::vector<double> slow = Ema(closes, 26);
    std::vector<double> line;
    for (size_t b = 0; b < closes.size(); ++b)
        line.push_back(fast[b] - slow[b]);
    const std::vector<double> signal = Ema(line, 9);
    std::vector<double> histogram;
    for (size_t b = 0; b < line.size(); ++b)
        histogram.push_back(line[b] - signal[b]);
    ExpectNear(r.macd, line, Tolerance, "macd");
    ExpectNear(r.macdSignal, signal, Tolerance, "signal");
    ExpectNear(r.macdHist, histogram, Tolerance, "histogram");
}

TEST_P(CrossCheck, BollingerBands)
{
    const IndicatorResults& r = indicators.Results();
    // Entry e: the mean of the 20 closes ending at bar e + 20, spread by the deviation of the 20
    // closes ending one bar later (the window of the bar it is drawn at).
    std::vector<double> middle, upper, lower;
    for (int32_t b = 20; b < current; ++b) {
        const double centre = Mean(closes, b - 19, b);
        // The deviation window is bars b − 18 to b + 1, one bar later than the centre's; for b =
        // 20 that is bars 2 to 21 around the mean of bars 1 to 20.
        const double width = 2.0 * StandardDeviation(centre, closes, b - 18, b + 1);
        middle.push_back(centre);
        upper.push_back(centre + width);
        lower.push_back(centre - width);
    }
    ExpectNear(r.bollMiddle, middle, Tolerance, "middle");
    ExpectNear(r.bollUpper, upper, Tolerance, "upper");
    ExpectNear(r.bollLower, lower, Tolerance, "lower");
}

TEST_P(CrossCheck, KeltnerChannels)
{
    const IndicatorResults& r = indicators.Results();
    std::vector<double> typical;
    // Typical prices stop at current − 1, so the centre has `current` entries rather than current
    // + 1.
    for (int32_t b = 0; b < current; ++b) {
        const PriceBar& bar = bars[static_cast<size_t>(b)];
        typical.push_back((static_cast<double>(bar.close) + bar.high + bar.low) / 3);
    }
    const std::vector<double> centre = Ema(typical, 20);
    std::vector<double> upper, lower;
    for (int32_t e = 0; e < current; ++e) {
        const int32_t newest = e + 1;
        // With newest = e + 1, entries 0 to 17 have no full window of 20 closes and must be empty.
        // Entry 18 is the first with a value and uses bars 0 to 19.
        if (newest - 19 < 0) {
            upper.push_back(NAN);
            lower.push_back(NAN);
            continue;
        }
        const double width
            = 2 * 2 * StandardDeviation(centre[static_cast<size_t>(e)], closes, newest - 19, newest);
        upper.push_back(centre[static_cast<size_t>(e)] + width);
        lower.push_back(centre[static_cast<size_t>(e)] - width);
    }
    ExpectNear(r.keltCentre, centre, Tolerance, "centre");
    ExpectNear(r.keltUpper, upper, Tolerance, "upper");
    ExpectNear(r.keltLower, lower, Tolerance, "lower");
}

TEST_P(CrossCheck, RsiAndDmi)
{
    const IndicatorResults& r = indicators.Results();
    // Bar 0 has no previous close, so its gain and loss are 0. Both averages then start at 0,
    // which makes the first RSI NaN and requires that entry to be empty.
    std::vector<double> gains { 0 }, losses { 0 };
    for (size_t b = 1; b < closes.size(); ++b) {
        gains.push_back(std::max(0.0, closes[b] - closes[b - 1]));
        losses.push_back(std::max(0.0, closes[b - 1] - closes[b]));
    }
    const std::vector<double> g = Ema(gains, 14), l = Ema(losses, 14);
    std::vector<double> rsi;
    for (size_t b = 0; b < g.size(); ++b)
        rsi.push_back(g[b] + l[b] == 0 ? NAN : 100 * g[b] / (g[b] + l[b]));
    // RSI and DMI sit on a 0–100 scale, so their tolerance is looser than the price tolerance.
    ExpectNear(r.rsi, rsi, 1e-3, "rsi");

    std::vector<double> range { 0 }, plus { 0 }, minus { 0 };
    for (int32_t b = 1; b <= current; ++b) {
        const PriceBar& bar = bars[static_cast<size_t>(b)];
        const PriceBar& before = bars[static_cast<size_t>(b - 1)];
        // True range is the largest of high − low, high − previous close and previous close − low.
        range.push_back(std::max({ bar.high - bar.low, bar.high - before.close, before.close - bar.low }));
        const double up = bar.high - before.high;
        const double down = before.low - bar.low;
        // The larger move wins and only its positive part counts. For example up 0.3 and down 0.1
        // give +DM 0.3 and −DM 0, while up −0.2 and down −0.1 give 0 for both.
        plus.push_back(up >= down && (up >= 0 || down >= 0) ? std::max(up, 0.0) : 0.0);
        minus.push_back(down > up && (up >= 0 || down >= 0) ? std::max(down, 0.0) : 0.0);
    }
    const std::vector<double> sRange = Ema(range, 14), sPlus = Ema(plus, 14), sMinus = Ema(minus, 14);
    std::vector<double> plusDI, minusDI, dx;
    for (size_t b = 0; b < sRange.size(); ++b) {
        // A zero smoothed range (always so at bar 0) leaves both DI lines empty and feeds 0 into
        // the ADX average.
        if (sRange[b] == 0) {
            plusDI.push_back(NAN);
            minusDI.push_back(NAN);
            dx.push_back(0);
            continue;
        }
        plusDI.push_back(100 * sPlus[b] / sRange[b]);
        minusDI.push_back(100 * sMinus[b] / sRange[b]);
        const double sum = plusDI.back() + minusDI.back();
        dx.push_back(b == 0 || sum == 0 ? 0 : 100 * std::fabs(plusDI.back() - minusDI.back()) / sum);
    }
    ExpectNear(r.plusDI, plusDI, 1e-3, "+DI");
    ExpectNear(r.minusDI, minusDI, 1e-3, "-DI");
    ExpectNear(r.adx, Ema(dx, 14), 1e-3, "ADX");
}

TEST_P(CrossCheck, SlowStochastics)
{
    const IndicatorResults& r = indicators.Results();
    std::vector<double> raw;
    for (int32_t i = 0; i < current; ++i) {
        // Bar 0 uses only itself. Later bars look back 14 bars but never include bar 0; for
        // example i = 5 spans bars 1 to 5, and i = 20 spans bars 7 to 20.
        const int32_t first = i == 0 ? 0 : std::max(1, i - 13);
        double low = bars[static_cast<size_t>(i)].low, high = bars[static_cast<size_t>(i)].high;
        for (int32_t j = first; j <= i; ++j) {
            low = std::min<double>(low, bars[static_cast<size_t>(j)].low);
            high = std::max<double>(high, bars[static_cast<size_t>(j)].high);
        }
        // A flat window, with high equal to low, gives 50 instead of dividing by zero.
        raw.push_back(high == low ? 50 : (bars[static_cast<size_t>(i)].close - low) * 100 / (high - low));
    }
    // Slow %K is a 3-bar EMA of raw %K, and %D is a further 3-bar EMA of slow %K.
    const std::vector<double> slow = Ema(raw, 3);
    ExpectNear(r.stoRawK, raw, 1e-3, "raw %K");
    ExpectNear(r.stoSlowK, slow, 1e-3, "slow %K");
    ExpectNear(r.stoD, Ema(slow, 3), 1e-3, "%D");
}

// Bar 259 is the last of the 260 fixture bars. Bar 40 is early enough that the Keltner bands still
// start with empty entries. Tests are named Bar40, Bar150 and Bar259.
INSTANTIATE_TEST_SUITE_P(Fixture, CrossCheck, testing::Values(40, 150, 259),
    [](const auto& info) { return "Bar" + std::to_string(info.param); });

} // namespace
} // namespace tickvane
