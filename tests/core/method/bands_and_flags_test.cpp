/*
 * Tests four chart-method builders on small hand-made inputs. BuildR3Bands makes R3 bands from
 * pivot records, FindWalls finds walls (double tops and bottoms) from minute bars inside a session
 * window, FindEdsFlags makes EDS flags from each day's pre-close values, and FindPowerPlayFlags
 * and FindPositionFlags flag trending bars. Each builder fills a vector passed by reference. The
 * tests reuse that vector across calls, so every call must replace its contents rather than append
 * to them.
 */
#include "core/method/eds_flags.h"
#include "core/method/r3_bands.h"
#include "core/method/trend_flags.h"
#include "core/method/walls.h"
#include "method_test_support.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::At;

TEST(R3Bands, ThreeRecordAverageOfTheRecordBeforesPivotBand)
{
    // P ± w of the first four records: 100 ± 1, 200 ± 1, 10 ± 1, 3 ± 1.5.
    const std::vector<PivotPeriod> records { { 98, 103, 99, 0, 9 }, { 198, 203, 199, 10, 19 },
        { 8, 13, 9, 20, 29 }, { 0, 6, 3, 30, 39 }, { 50, 60, 55, 40, 49 } };
    std::vector<PivotBand> bands;
    BuildR3Bands(records, bands);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_FLOAT_EQ(bands[0].upper, (101 + 201 + 11) / 3.0f);
    EXPECT_FLOAT_EQ(bands[0].lower, (99 + 199 + 9) / 3.0f);
    EXPECT_EQ(bands[0].firstIndex, 30);
    EXPECT_EQ(bands[0].lastIndex, 39);
    EXPECT_FLOAT_EQ(bands[1].upper, (201 + 11 + 4.5f) / 3.0f);
    EXPECT_FLOAT_EQ(bands[1].lower, (199 + 9 + 1.5f) / 3.0f);
    EXPECT_EQ(bands[1].firstIndex, 40);

    // Three records leave no record to cover, so no band is made and the earlier output is
    // cleared.
    BuildR3Bands({ records.begin(), records.begin() + 3 }, bands);
    EXPECT_TRUE(bands.empty());
}

class Walls : public test::NewYorkTime { };

TEST_F(Walls, DoubleTopAndDoubleBottomHeldForEighteenBars)
{
    const double highs[] = { 100, 101, 102, 102, 101.5, 101.6, 101.7, 101.8, 101.9, 102.0 };
    const double lows[] = { 90, 91, 92, 93, 94, 89, 88, 88, 88.5, 89 };
    std::vector<PriceBar> bars;
    for (int i = 0; i < 10; ++i)
        bars.push_back(test::Bar(At("2024-03-04 10:00") + i * 60, lows[i], lows[i], highs[i], highs[i]));
    std::vector<Wall> walls;
    // The third argument is the current bar index. The top at 102 is made by bars 2 and 3, so its
    // wall starts at bar 4 and is held through bar 22, 18 bars later; -1 marks the side a wall
    // does not have. With current 7, the bottom touched at bars 6 and 7 is not reported, since its
    // first bar, 8, lies beyond current.
    FindWalls(bars, test::CalendarOf(bars), 9, { 9, 30, 16, 0 }, walls);
    EXPECT_EQ(walls, (std::vector<Wall> { { 102, -1, 4, 22 }, { -1, 88, 8, 26 } }));
    FindWalls(bars, test::CalendarOf(bars), 7, { 9, 30, 16, 0 }, walls);
    EXPECT_EQ(walls, (std::vector<Wall> { { 102, -1, 4, 22 } }));
}

TEST_F(Walls, ABarOutsideTheWindowStartsTheCountAgain)
{
    std::vector<PriceBar> bars;
    const auto add = [&](const char* when, double high) {
        // The lows fall by one each bar, so no bottom forms and only the top can appear.
        bars.push_back(test::Bar(At(when), 90, 90 - bars.size(), high, 95));
    };
    add("2024-03-04 15:56", 100);
    add("2024-03-04 15:58", 101);
    add("2024-03-04 15:59", 102);
    add("2024-03-04 16:00", 102);
    add("2024-03-05 09:30", 101.5); // the three window bars before it make the top
    std::vector<Wall> walls;
    FindWalls(bars, test::CalendarOf(bars), 4, { 9, 30, 16, 0 }, walls);
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0].firstIndex, 4);

    // A 16:30 bar lies outside the 9:30 to 16:00 window; placed before the next morning's bar, it
    // breaks the run, and no wall forms.
    bars.insert(bars.begin() + 4, test::Bar(At("2024-03-04 16:30"), 90, 80, 90, 85));
    FindWalls(bars, test::CalendarOf(bars), 5, { 9, 30, 16, 0 }, walls);
    EXPECT_TRUE(walls.empty());
}

// ---------------------------------------------------------------------------------------------

std::vector<SorvikDay> DaysWithValues(const std::vector<double>& values)
{
    std::vector<SorvikDay> days;
    for (double v : values) {
        SorvikDay day;
        // Each value becomes one day, ten bars after the last, with its pre-close bar five bars in
        // and its high and low one away from the value.
        day.firstIndex = static_cast<int32_t>(days.size()) * 10;
        day.preCloseIndex = day.firstIndex + 5;
        day.preCloseHigh = static_cast<float>(v + 1);
        day.preCloseLow = static_cast<float>(v - 1);
        day.preCloseClose = static_cast<float>(v);
        days.push_back(day);
    }
    return days;
}

std::vector<double> Ramp(int count, double step)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(100 + i * step);
    return values;
}

TEST(EdsFlags, AllThreeAveragesRisingOrFalling)
{
    std::vector<EdsFlag> flags;
    // A flag needs 21 usable days. Day 20's flag carries its pre-close index 20*10+5 = 205 and
    // true for a rise.
    FindEdsFlags(DaysWithValues(Ramp(20, 1)), flags);
    EXPECT_TRUE(flags.empty()) << "twenty records are not enough";

    FindEdsFlags(DaysWithValues(Ramp(22, 1)), flags);
    EXPECT_EQ(flags, (std::vector<EdsFlag> { { 20, 205, true }, { 21, 215, true } }));

    FindEdsFlags(DaysWithValues(Ramp(21, -1)), flags);
    EXPECT_EQ(flags, (std::vector<EdsFlag> { { 20, 205, false } }));

    // A dip at the end lowers the short averages while the 20-value one still rises.
    auto values = Ramp(21, 1);
    values[20] = 101;
    FindEdsFlags(DaysWithValues(values), flags);
    EXPECT_TRUE(flags.empty());
}

TEST(EdsFlags, SessionsWithoutAPreCloseBarAreSkipped)
{
    auto days = DaysWithValues(Ramp(22, 1));
    // A -1 index means the day has no pre-close bar. The skipped day drops out of the count, so
    // only day 21 has enough usable days before it and gets a flag.
    days[3].preCloseIndex = -1;
    std::vector<EdsFlag> flags;
    FindEdsFlags(days, flags);
    EXPECT_EQ(flags, (std::vector<EdsFlag> { { 21, 215, true } }));
}

// ---------------------------------------------------------------------------------------------

std::vector<PriceBar> Trending(int count, double step)
{
    std::vector<PriceBar> bars;
    for (int i = 0; i < count; ++i) {
        const double close = 100 + i * step;
        // Rising bars close near their high, falling ones near their low.
        bars.push_back(step > 0 ? test::Bar(i, close, close - 1, close + 0.1, close)
                                : test::Bar(i, close, close - 0.1, close + 1, close));
    }
    return bars;
}

TEST(TrendFlags, PowerPlayFlagsFromBarElevenToTheBarBeforeTheCurrent)
{
    std::vector<float> flags;
    // The output has current+1 slots. Flags start at bar 11 and stop before the current bar, whose
    // slot stays 0. A rising run gives -1 and a falling run gives +1.
    FindPowerPlayFlags(Trending(15, 1), 14, flags);
    EXPECT_EQ(flags, (std::vector<float> { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, 0 }));

    FindPowerPlayFlags(Trending(15, -1), 13, flags);
    EXPECT_EQ(flags, (std::vector<float> { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0 }));
}

TEST(TrendFlags, PowerPlayWantsTheCloseOutOfTheBarsFarFifteenPercent)
{
    auto bars = Trending(15, 1);
    // Bar 12 now closes on its low, outside the top fifteen percent of its range, so only its flag
    // drops to 0.
    bars[12].low = bars[12].close; // closes on its low
    bars[12].high = bars[12].close + 1;
    std::vector<float> flags;
    FindPowerPlayFlags(bars, 14, flags);
    EXPECT_EQ(flags[11], -1);
    EXPECT_EQ(flags[12], 0);
    EXPECT_EQ(flags[13], -1);
}

TEST(TrendFlags, PowerPlayNeverReadsTheCurrentBar)
{
    auto bars = Trending(15, 1);
    std::vector<float> before;
    FindPowerPlayFlags(bars, 13, before);
    // The bars from the current index on are flattened; identical output shows that only bars
    // before the current one are read.
    for (size_t i = 13; i < bars.size(); ++i)
        bars[i] = test::Bar(0, 1, 1, 1, 1);
    std::vector<float> after;
    FindPowerPlayFlags(bars, 13, after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(after.back(), 0);
}

TEST(TrendFlags, PositionUsesTheLongerAveragesWithoutTheCloseTest)
{
    auto bars = Trending(25, 1);
    for (auto& bar : bars) // closing on the low would fail PowerPlay's test
        bar.low = bar.close;
    std::vector<float> flags;
    FindPositionFlags(bars, 24, flags);
    std::vector<float> expected(25, 0);
    expected[21] = expected[22] = expected[23] = -1;
    EXPECT_EQ(flags, expected);
}

} // namespace
} // namespace tickvane
