#pragma once

#include "core/chart/chart_geometry.h"
#include "core/chart/chart_indicators.h"
#include "core/data/price_bar.h"
#include "core/data/price_series.h"
#include "core/data/price_text.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tickvane::test {

// Bars whose open, high, low and close are all the given price.
inline std::vector<PriceBar> FlatBars(const std::vector<float>& closes)
{
    std::vector<PriceBar> bars;
    int32_t time = 1'300'000'000;
    for (const float close : closes) {
        bars.push_back({ time, close, close, close, close, 1000 });
        time += 86'400;
    }
    return bars;
}

// A random walk in whole cents, the same for the same seed: one-minute bars from `start`.
inline std::vector<PriceBar> WalkBars(
    int count, uint32_t seed, int32_t start = 1'300'000'000, int32_t interval = 60)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> step(-25, 25);
    std::uniform_int_distribution<int> wick(0, 12);
    std::uniform_int_distribution<int> volume(100, 9000);
    std::vector<PriceBar> bars;
    int cents = 4000;
    for (int i = 0; i < count; ++i) {
        const int open = cents;
        cents = std::max(100, cents + step(random));
        const int high = std::max(open, cents) + wick(random);
        const int low = std::max(1, std::min(open, cents) - wick(random));
        bars.push_back({ start + i * interval, open / 100.0f, low / 100.0f, high / 100.0f, cents / 100.0f,
            volume(random) });
    }
    return bars;
}

// The daily fixture of a made-up stock (260 bars of 2011).
inline std::vector<PriceBar> FixtureBars()
{
    const char* folder = std::getenv("TICKVANE_FIXTURES");
    std::ifstream in(std::string(folder ? folder : TICKVANE_SOURCE_DIR "/tests/fixtures")
        + "/indicators/daily_prices.csv");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<PriceBar> bars;
    EXPECT_TRUE(ParsePriceText(text.str(), bars, nullptr, nullptr));
    EXPECT_EQ(bars.size(), 260u);
    return bars;
}

// A loaded series at bar `current`.
struct TestSeries {
    PriceSeries series;

    TestSeries(std::vector<PriceBar> bars, int32_t current)
    {
        series.bars = std::move(bars);
        series.current = current;
        series.last = static_cast<int32_t>(series.bars.size()) - 1;
    }
};

// A chart `width` pixels wide showing bars up to `current`, scrolled back `back` pixels from the
// newest bar.
inline ChartGeometry GeometryAt(int32_t current, int32_t barCount, int32_t width = 900, int32_t zoom = 2,
    int32_t back = 0, int32_t height = 515)
{
    GeometryInputs inputs;
    inputs.width = width;
    inputs.height = height;
    inputs.zoom = zoom;
    inputs.current = current;
    inputs.barCount = barCount;
    inputs.ScrollToNewestBar();
    inputs.scrollPosition -= back;
    return ChartGeometry::Compute(inputs);
}

// Every settings value that switches an indicator on, with the usual periods.
inline IndicatorSettings EverythingOn()
{
    IndicatorSettings s;
    s.avg1 = 10;
    s.avg2 = 20;
    s.exp2 = 1;
    s.avg3 = 50;
    s.macdFast = 12;
    s.macdSlow = 26;
    s.macdSignal = 9;
    s.rsiPeriod = 14;
    s.dmiPeriod = 14;
    s.stoKPeriod = 14;
    s.stoDPeriod = 3;
    s.bolPeriod = 20;
    s.bolDeviation = 2.0;
    s.keltPeriod = 20;
    s.keltATR = 2;
    s.keltMult = 1;
    s.swingNumBars = 3;
    return s;
}

// The lists of a recomputation by their command-line names, NaN as a text so lists compare.
inline std::vector<std::pair<std::string, const IndicatorList*>> NamedLists(const IndicatorResults& r)
{
    return { { "ma1", &r.ma[0].list }, { "ma2", &r.ma[1].list }, { "ma3", &r.ma[2].list },
        { "macd", &r.macd }, { "macdSignal", &r.macdSignal }, { "macdHist", &r.macdHist },
        { "bollUpper", &r.bollUpper }, { "bollMiddle", &r.bollMiddle }, { "bollLower", &r.bollLower },
        { "keltUpper", &r.keltUpper }, { "keltCentre", &r.keltCentre }, { "keltLower", &r.keltLower },
        { "rsi", &r.rsi }, { "plusDI", &r.plusDI }, { "minusDI", &r.minusDI }, { "adx", &r.adx },
        { "stoK", &r.stoRawK }, { "stoSlowK", &r.stoSlowK }, { "stoD", &r.stoD },
        { "stoLowest", &r.stoLowest }, { "stoHighest", &r.stoHighest } };
}

// Counted entries of every list and the swing points, bit for bit (NaN equal to NaN).
inline void ExpectSameResults(
    const IndicatorResults& a, const IndicatorResults& b, const std::string& context)
{
    const auto listsA = NamedLists(a);
    const auto listsB = NamedLists(b);
    for (size_t i = 0; i < listsA.size(); ++i) {
        const IndicatorList& x = *listsA[i].second;
        const IndicatorList& y = *listsB[i].second;
        ASSERT_EQ(x.count, y.count) << context << ": " << listsA[i].first;
        for (int32_t e = 0; e < x.count; ++e) {
            const bool same = (std::isnan(x[e].value) && std::isnan(y[e].value)) || x[e] == y[e];
            ASSERT_TRUE(same) << context << ": " << listsA[i].first << "[" << e << "] " << x[e].value
                              << " vs " << y[e].value;
        }
    }
    EXPECT_EQ(a.swings, b.swings) << context;
}

} // namespace tickvane::test
