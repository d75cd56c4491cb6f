/*
 * Checks ChartIndicators::RecalculateIndicators, which computes every chart indicator over the
 * bars up to the series' current bar and keeps the results as lists that later calls extend as the
 * current bar moves. The tests pin how many entries each list holds and what switching an
 * indicator off or having no usable bars does. They also pin the edge values of stochastics, RSI,
 * DMI, swings and Keltner bands, and the tick index's own first average. The stepping tests demand
 * that lists grown bar by bar, stepped back, jumped, given new settings or given a replaced series
 * always equal a fresh computation at the same bar. The last test fixes the order of the overlay
 * and invalidate callbacks.
 */
#include "chart_test_bars.h"
#include "core/chart/chart_indicators.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tickvane {
namespace {

using test::EverythingOn;
using test::ExpectSameResults;
using test::FlatBars;
using test::TestSeries;
using test::WalkBars;

// A computation with nothing on but what `switchOn` sets (the default 50-bar average off).
IndicatorResults ComputeOnly(
    const PriceSeries& series, const std::function<void(IndicatorSettings&)>& switchOn)
{
    IndicatorSettings settings;
    settings.avg1 = 0;
    switchOn(settings);
    ChartIndicators indicators;
    // The computation must succeed, so callers pass a series whose current bar lies inside its
    // bars.
    EXPECT_TRUE(indicators.RecalculateIndicators(series, settings));
    return indicators.Results();
}

// With current bar c = 60, each count follows its block's rule. Simple lists hold c − n, while
// exponential ones and everything built on them hold c + 1. The Bollinger lists hold c − 20, as a
// simple list of period 20 would. The Keltner lists and the stochastic %K and %D lists hold c, and
// the lowest-low and highest-high lists hold c + 1.
TEST(RecalculateIndicators, CountsEveryListAsTheDrawingExpects)
{
    constexpr int32_t c = 60;
    TestSeries s(WalkBars(100, 1), c);
    ChartIndicators indicators;
    ASSERT_TRUE(indicators.RecalculateIndicators(s.series, EverythingOn()));
    const IndicatorResults& r = indicators.Results();
    struct Expected {
        const char* name;
        const IndicatorList& list;
        int32_t count;
    };
    for (const Expected& e : std::vector<Expected> {
             { "ma1 simple 10", r.ma[0].list, c - 10 },
             { "ma2 exponential 20", r.ma[1].list, c + 1 },
             { "ma3 simple 50", r.ma[2].list, c - 50 },
             { "macd", r.macd, c + 1 },
             { "macdSignal", r.macdSignal, c + 1 },
             { "macdHist", r.macdHist, c + 1 },
             { "bollMiddle", r.bollMiddle, c - 20 },
             { "bollUpper", r.bollUpper, c - 20 },
             { "bollLower", r.bollLower, c - 20 },
             { "keltCentre", r.keltCentre, c },
             { "keltUpper", r.keltUpper, c },
             { "keltLower", r.keltLower, c },
             { "rsi", r.rsi, c + 1 },
             { "plusDI", r.plusDI, c + 1 },
             { "minusDI", r.minusDI, c + 1 },
             { "adx", r.adx, c + 1 },
             { "raw %K", r.stoRawK, c },
             { "slow %K", r.stoSlowK, c },
             { "%D", r.stoD, c },
             { "lowest low", r.stoLowest, c + 1 },
             { "highest high", r.stoHighest, c + 1 },
         })
        EXPECT_EQ(e.list.count, e.count) << e.name;
    EXPECT_EQ(r.ma[0].period, 10);
    EXPECT_FALSE(r.ma[0].exponential);
    EXPECT_EQ(r.ma[1].period, 20);
    EXPECT_TRUE(r.ma[1].exponential);
    // The last simple-average entry belongs to the bar before the current one.
    EXPECT_EQ(r.ma[0].list[r.ma[0].list.count - 1].bar, c - 1);
}

// Switching one indicator off after it was on empties its lists.
struct OffCase {
    std::string name;
    void (*switchOff)(IndicatorSettings&);
    // The names are the ones test::NamedLists gives the result lists.
    std::vector<std::string> lists;
};

void PrintTo(const OffCase& c, std::ostream* os)
{
    *os << c.name;
}

class PeriodZero : public testing::TestWithParam<OffCase> { };

// The first pass asserts that every named list is non-empty, so zero counts after the second pass
// prove the switch emptied lists that held entries. counts also checks that every name was found.
TEST_P(PeriodZero, EmptiesThatIndicatorsLists)
{
    TestSeries s(WalkBars(120, 2), 100);
    ChartIndicators indicators;
    IndicatorSettings settings = EverythingOn();
    const auto counts = [&] {
        std::vector<int32_t> found;
        for (const auto& [name, list] : test::NamedLists(indicators.Results()))
            if (std::find(GetParam().lists.begin(), GetParam().lists.end(), name) != GetParam().lists.end())
                found.push_back(list->count);
        EXPECT_EQ(found.size(), GetParam().lists.size());
        return found;
    };
    indicators.RecalculateIndicators(s.series, settings);
    for (const int32_t count : counts())
        ASSERT_GT(count, 0);
    GetParam().switchOff(settings);
    indicators.RecalculateIndicators(s.series, settings);
    for (const int32_t count : counts())
        EXPECT_EQ(count, 0);
}

// MacdSlowZero and MacdSignalZero name only the lists that must empty. A zero slow period leaves
// the signal list unchecked, and a zero signal period leaves the MACD line unchecked.
INSTANTIATE_TEST_SUITE_P(Indicators, PeriodZero,
    testing::Values(OffCase { "Average1", [](IndicatorSettings& s) { s.avg1 = 0; }, { "ma1" } },
        OffCase { "ExponentialAverage2", [](IndicatorSettings& s) { s.avg2 = 0; }, { "ma2" } },
        OffCase {
            "Macd", [](IndicatorSettings& s) { s.macdFast = 0; }, { "macd", "macdSignal", "macdHist" } },
        // A slow period of 0 cannot make a MACD line either; it must not read an empty average.
        OffCase { "MacdSlowZero", [](IndicatorSettings& s) { s.macdSlow = 0; }, { "macd", "macdHist" } },
        OffCase {
            "MacdSignalZero", [](IndicatorSettings& s) { s.macdSignal = 0; }, { "macdSignal", "macdHist" } },
        OffCase { "Bollinger", [](IndicatorSettings& s) { s.bolPeriod = 0; },
            { "bollUpper", "bollMiddle", "bollLower" } },
        OffCase { "Keltner", [](IndicatorSettings& s) { s.keltPeriod = 0; },
            { "keltUpper", "keltCentre", "keltLower" } },
        OffCase { "Rsi", [](IndicatorSettings& s) { s.rsiPeriod = 0; }, { "rsi" } },
        OffCase { "Dmi", [](IndicatorSettings& s) { s.dmiPeriod = 0; }, { "plusDI", "minusDI", "adx" } },
        OffCase { "Stochastics", [](IndicatorSettings& s) { s.stoKPeriod = 0; },
            { "stoK", "stoSlowK", "stoD", "stoLowest", "stoHighest" } }),
    [](const auto& info) { return info.param.name; });

// Swings are a vector rather than an IndicatorList, so they need their own check that a swing
// period of 0 clears them.
TEST(RecalculateIndicators, SwingsAreClearedWhenSwitchedOff)
{
    TestSeries s(WalkBars(120, 3), 100);
    ChartIndicators indicators;
    IndicatorSettings settings = EverythingOn();
    indicators.RecalculateIndicators(s.series, settings);
    ASSERT_FALSE(indicators.Results().swings.empty());
    settings.swingNumBars = 0;
    indicators.RecalculateIndicators(s.series, settings);
    EXPECT_TRUE(indicators.Results().swings.empty());
}

// A false return leaves the held results as they were. An empty series, a load in progress, or a
// current bar of −1 or of 80 with only bars 0 … 79 all return false, and the MACD count from the
// last successful run survives.
TEST(RecalculateIndicators, DoesNothingWithoutBarsWhileLoadingOrOutsideTheBars)
{
    ChartIndicators indicators;
    TestSeries empty({}, 0);
    EXPECT_FALSE(indicators.RecalculateIndicators(empty.series, EverythingOn()));

    TestSeries s(WalkBars(80, 4), 70);
    ASSERT_TRUE(indicators.RecalculateIndicators(s.series, EverythingOn()));
    const int32_t before = indicators.Results().macd.count;
    s.series.current = 75;
    s.series.loadState.store(PriceSeries::LoadState::LoadingFile);
    EXPECT_FALSE(indicators.RecalculateIndicators(s.series, EverythingOn()));
    s.series.loadState.store(PriceSeries::LoadState::Downloading);
    EXPECT_FALSE(indicators.RecalculateIndicators(s.series, EverythingOn()));
    s.series.loadState.store(PriceSeries::LoadState::Idle);
    for (const int32_t outside : { -1, 80 }) {
        s.series.current = outside;
        EXPECT_FALSE(indicators.RecalculateIndicators(s.series, EverythingOn()));
    }
    EXPECT_EQ(indicators.Results().macd.count, before);
}

// When each bar's high equals its low, the %K range is 0, and every list reads 50 instead of
// dividing by zero. With fast stochastics on, the raw %K stands in for the slow one.
TEST(Stochastics, FiftyWhenHighsEqualLows)
{
    TestSeries s(FlatBars(std::vector<float>(30, 12.5f)), 29);
    for (const int32_t fast : { 0, 1 }) {
        const IndicatorResults r = ComputeOnly(s.series, [&](IndicatorSettings& on) {
            on.stoKPeriod = 5;
            on.stoDPeriod = 3;
            on.stoFast = fast;
        });
        ASSERT_EQ(r.stoRawK.count, 29);
        for (const IndicatorList* list : { &r.stoRawK, &r.stoD, fast ? &r.stoRawK : &r.stoSlowK })
            for (const IndicatorPoint& point : list->Counted())
                EXPECT_EQ(point.value, 50.0f);
    }
}

// For %K period 3, a bar's window reaches back at most three bars but never to bar 0, which only
// ever uses itself: (50 − 1)·100/99. The lowest and highest lists hold the window's extremes, 6
// and 20 for bars 2 … 4.
TEST(Stochastics, WindowsBeforeThePeriodLeaveBarZeroOut)
{
    // Bar 0 spans 1 … 100; the later bars lie well inside it.
    std::vector<PriceBar> bars {
        { 0, 50, 1, 100, 50, 1 },
        { 60, 6, 5, 10, 7.5f, 1 }, // alone in its window: (7.5 − 5)·100/5
        { 120, 8, 6, 20, 13, 1 }, // bars 1-2: (13 − 5)·100/15
        { 180, 9, 8, 9, 9, 1 }, // bars 1-3 with K = 3: (9 − 5)·100/15
        { 240, 9, 9, 9, 9, 1 }, // bars 2-4: (9 − 6)·100/14
        { 300, 9, 9, 9, 9, 1 },
    };
    TestSeries s(bars, 5);
    const IndicatorResults r = ComputeOnly(s.series, [&](IndicatorSettings& on) {
        on.stoKPeriod = 3;
        on.stoDPeriod = 3;
    });
    EXPECT_FLOAT_EQ(r.stoRawK[0].value, static_cast<float>(49.0 * 100 / 99)) << "bar 0 uses only itself";
    EXPECT_FLOAT_EQ(r.stoRawK[1].value, 50.0f);
    EXPECT_FLOAT_EQ(r.stoRawK[2].value, static_cast<float>(8.0 * 100 / 15));
    EXPECT_FLOAT_EQ(r.stoRawK[3].value, static_cast<float>(4.0 * 100 / 15));
    EXPECT_FLOAT_EQ(r.stoRawK[4].value, static_cast<float>(3.0 * 100 / 14));
    EXPECT_EQ(r.stoLowest[4].value, 6.0f);
    EXPECT_EQ(r.stoHighest[4].value, 20.0f);
}

// Period 3 over closes 5, 5, 5, 5, 6, 6, 5.5, 7. The first change comes at bar 4, so bars 0 … 3
// have no value. Bar 4 and the unchanged bar 5 have only gains and read 100, and the loss at bar 6
// pulls the value strictly between 0 and 100.
TEST(Rsi, HasNoValueUntilTheFirstChange)
{
    TestSeries s(FlatBars({ 5, 5, 5, 5, 6, 6, 5.5f, 7 }), 7);
    const IndicatorResults r = ComputeOnly(s.series, [](IndicatorSettings& on) { on.rsiPeriod = 3; });
    const IndicatorList& rsi = r.rsi;
    ASSERT_EQ(rsi.count, 8);
    for (int32_t b = 0; b < 4; ++b)
        EXPECT_FALSE(HasValue(rsi[b].value)) << "bar " << b;
    EXPECT_EQ(rsi[4].value, 100.0f); // gains only so far
    EXPECT_EQ(rsi[5].value, 100.0f);
    EXPECT_GT(rsi[6].value, 0.0f);
    EXPECT_LT(rsi[6].value, 100.0f);
}

// One DMI case. Its up move is the second bar's high minus 10, and its down move is 5 minus the
// second bar's low.
struct DirectionCase {
    std::string name;
    PriceBar second; // after { high 10, low 5 }
    bool plusMoves;
    bool minusMoves;
};

void PrintTo(const DirectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class DmiDirection : public testing::TestWithParam<DirectionCase> { };

// The third bar repeats the second, so only bar 1 carries a move, and a positive DI value there
// means that move was kept.
TEST_P(DmiDirection, KeepsOneDirectionalMovePerBar)
{
    const DirectionCase& c = GetParam();
    const PriceBar first { 0, 7, 5, 10, 7, 1 };
    PriceBar second = c.second;
    second.time = 60;
    PriceBar third = second; // the same range again: no movement
    third.time = 120;
    TestSeries s({ first, second, third }, 2);
    const IndicatorResults r = ComputeOnly(s.series, [&](IndicatorSettings& on) { on.dmiPeriod = 1; });
    ASSERT_EQ(r.plusDI.count, 3);
    EXPECT_FALSE(HasValue(r.plusDI[0].value)) << "bar 0 has no range";
    EXPECT_EQ(r.plusDI[1].value > 0, c.plusMoves);
    EXPECT_EQ(r.plusDI[1].value == 0, !c.plusMoves);
    EXPECT_EQ(r.minusDI[1].value > 0, c.minusMoves);
    EXPECT_EQ(r.minusDI[1].value == 0, !c.minusMoves);
}

// Up is kept when it is positive and not smaller than down; down is kept when it is positive and
// larger than up. High 11 with low 4 gives up 1 and down 1, kept as up. High 9 with low 5 gives up
// −1 and down 0, so neither is positive. High 9 with low 4 gives up −1 and down 1, so down is
// kept.
INSTANTIATE_TEST_SUITE_P(Moves, DmiDirection,
    testing::Values(DirectionCase { "UpEqualsDownKeepsUp", { 0, 7, 4, 11, 7, 1 }, true, false },
        DirectionCase { "UpLarger", { 0, 7, 4.5f, 12, 7, 1 }, true, false },
        DirectionCase { "DownLarger", { 0, 7, 3, 10.5f, 7, 1 }, false, true },
        DirectionCase { "BothNegative", { 0, 7, 6, 9, 7, 1 }, false, false },
        // Up is negative but down is not: up is the smaller one and is dropped, down stays.
        DirectionCase { "UpNegativeDownZero", { 0, 7, 5, 9, 7, 1 }, false, false },
        DirectionCase { "UpNegativeDownPositive", { 0, 7, 4, 9, 7, 1 }, false, true }),
    [](const auto& info) { return info.param.name; });

// Each flat bar has a true range of 0, so neither DI has a value, while ADX stays at 0 on every
// bar.
TEST(Dmi, FlatBarsHaveNoDirectionAndNoTrend)
{
    TestSeries s(FlatBars(std::vector<float>(10, 20)), 9);
    const IndicatorResults r = ComputeOnly(s.series, [&](IndicatorSettings& on) { on.dmiPeriod = 2; });
    ASSERT_EQ(r.adx.count, 10);
    for (int32_t b = 0; b < 10; ++b) {
        EXPECT_FALSE(HasValue(r.plusDI[b].value));
        EXPECT_FALSE(HasValue(r.minusDI[b].value));
        // No value of DX is not a reason for ADX to lose its own.
        EXPECT_EQ(r.adx[b].value, 0.0f);
    }
}

// The α uses twice the period: 2/(2·3 + 1) = 2/7. Bar 2 has high 12 and low 10 after a bar at 10,
// so its true range and +DM are both 2; smoothed alike, they give +DI 100. The expected ADX starts
// at 0, takes DX as 0 at bar 1, and takes 100 from bar 2 on.
TEST(Dmi, UsesTheDoubledPeriod)
{
    // One up move after a flat start, then flat: s(+DM) decays with α = 2/(2·3 + 1).
    std::vector<PriceBar> bars = FlatBars({ 10, 10, 12, 12, 12 });
    bars[2].low = 10;
    TestSeries s(bars, 4);
    const IndicatorResults r = ComputeOnly(s.series, [&](IndicatorSettings& on) { on.dmiPeriod = 3; });
    const double alpha = 2.0 / 7.0;
    // TR and +DM are both 2 at bar 2 and 0 after, so +DI is 100 at bars 2-4.
    const float smoothedMove = static_cast<float>(2 * alpha);
    const float smoothedRange = static_cast<float>(2 * alpha);
    EXPECT_EQ(r.plusDI[2].value, static_cast<float>(100.0 * smoothedMove / smoothedRange));
    // DX is 100 from bar 2 on; ADX follows with the same α.
    float adx = 0;
    for (int32_t b = 1; b <= 4; ++b) {
        const double dx = b >= 2 ? 100.0 : 0.0;
        adx = static_cast<float>(dx * alpha + adx * (1 - alpha));
        EXPECT_EQ(r.adx[b].value, adx) << "bar " << b;
    }
}

// With swing period 2, a high counts only if the two bars on each side are strictly lower, so it
// is known only once the current bar is two past it. Bar 2 (high 5) qualifies at current 4. Bars 7
// and 8 tie at 6, and bar 6 (high 4) lies below bar 7. Lows sit 0.25 under the highs and swing
// too, so only the highs are collected.
TEST(Swings, TiesDisqualifyAndSwingsAreKnownNBarsLate)
{
    std::vector<PriceBar> bars;
    const std::vector<float> highs { 1, 2, 5, 3, 2, 1, 4, 6, 6, 2, 1, 0.5f };
    for (size_t i = 0; i < highs.size(); ++i)
        bars.push_back({ static_cast<int32_t>(i * 60), highs[i], highs[i] - 0.25f, highs[i], highs[i], 1 });
    const auto highsAt = [&](int32_t current) {
        TestSeries s(bars, current);
        std::vector<int32_t> found;
        for (const SwingPoint& swing :
            ComputeOnly(s.series, [](IndicatorSettings& on) { on.swingNumBars = 2; }).swings)
            if (swing.isHigh)
                found.push_back(swing.bar);
        return found;
    };
    EXPECT_TRUE(highsAt(3).empty()) << "bar 2 is not known before bar 4";
    EXPECT_EQ(highsAt(4), std::vector<int32_t> { 2 });
    // Bars 7 and 8 share the highest high: neither is a swing high.
    EXPECT_EQ(highsAt(11), std::vector<int32_t> { 2 });
}

// Bar 2 reaches above and below its neighbours at 10, so it is both a swing high at 12 and a swing
// low at 8, listed high first.
TEST(Swings, AnOutsideBarIsBothHighFirst)
{
    std::vector<PriceBar> bars = FlatBars({ 10, 10, 10, 10, 10 });
    bars[2].high = 12;
    bars[2].low = 8;
    TestSeries s(bars, 4);
    EXPECT_EQ(ComputeOnly(s.series, [](IndicatorSettings& on) { on.swingNumBars = 2; }).swings,
        (std::vector<SwingPoint> { { 12, 1, 2 }, { 8, 0, 2 } }));
}

// With Keltner period 10, the upper and lower lists hold c = 39 entries. They have values only
// from entry 8 on, the first entry whose paired bars e − 8 … e + 1 all exist. The centre has a
// value at every entry.
TEST(Keltner, EntriesWithoutAFullWindowHaveNoValue)
{
    TestSeries s(WalkBars(40, 5), 39);
    const IndicatorResults r = ComputeOnly(s.series, [&](IndicatorSettings& on) {
        on.keltPeriod = 10;
        on.keltATR = 2;
        on.keltMult = 3;
    });
    ASSERT_EQ(r.keltUpper.count, 39);
    // Entry e is paired with the closes of bars e − n + 2 … e + 1.
    for (int32_t e = 0; e < 39; ++e) {
        EXPECT_EQ(HasValue(r.keltUpper[e].value), e >= 8) << "entry " << e;
        EXPECT_EQ(HasValue(r.keltLower[e].value), e >= 8) << "entry " << e;
        EXPECT_TRUE(HasValue(r.keltCentre[e].value));
    }
    EXPECT_GT(r.keltUpper[38].value, r.keltCentre[38].value);
    EXPECT_LT(r.keltLower[38].value, r.keltCentre[38].value);
}

// For symbol TICK.Z with an exponential first average, the highs and the lows are averaged
// separately with α = 2/(avg1 + 1), each seeded with bar 0. Each entry is their midpoint rounded
// to float, and the count of 56 is c + 1 for c = 55.
TEST(TickIndex, FirstAverageFollowsTheMiddleOfTheBarsAndLeavesTheOthers)
{
    TestSeries s(WalkBars(60, 6), 55);
    s.series.symbol = "TICK.Z";
    IndicatorSettings settings = EverythingOn();
    settings.exp1 = 1;
    ChartIndicators indicators;
    indicators.RecalculateIndicators(s.series, settings);
    const IndicatorResults& r = indicators.Results();
    ASSERT_EQ(r.ma[0].list.count, 56);
    const double alpha = 2.0 / (settings.avg1 + 1);
    float high = s.series.bars[0].high;
    float low = s.series.bars[0].low;
    for (int32_t b = 0; b <= 55; ++b) {
        if (b > 0) {
            high
                = static_cast<float>(s.series.bars[static_cast<size_t>(b)].high * alpha + high * (1 - alpha));
            low = static_cast<float>(s.series.bars[static_cast<size_t>(b)].low * alpha + low * (1 - alpha));
        }
        ASSERT_EQ(r.ma[0].list[b].value, static_cast<float>(0.5 * (static_cast<double>(high) + low))) << b;
    }
    // The other two averages are not computed for the tick index.
    EXPECT_EQ(r.ma[1].list.count, 0);
    EXPECT_EQ(r.ma[2].list.count, 0);

    // Any other instrument gets its second average.
    s.series.symbol = "TICKZ";
    indicators.RecalculateIndicators(s.series, settings);
    EXPECT_EQ(indicators.Results().ma[1].list.count, 56);
}

// One stepping case: the settings to change on top of EverythingOn, and the symbol, which is empty
// unless the case covers the tick index.
struct SteppingCase {
    std::string name;
    void (*adjust)(IndicatorSettings&);
    const char* symbol = "";
};

void PrintTo(const SteppingCase& c, std::ostream* os)
{
    *os << c.name;
}

class Stepping : public testing::TestWithParam<SteppingCase> { };

// Steps extend the held lists; at every stop they must equal a computation from bar 0.
TEST_P(Stepping, ExtendsToTheSameValuesAsOneComputation)
{
    const std::vector<PriceBar> bars = WalkBars(400, 7);
    IndicatorSettings settings = EverythingOn();
    GetParam().adjust(settings);
    TestSeries stepped(bars, 0);
    stepped.series.symbol = GetParam().symbol;
    ChartIndicators steppedIndicators;
    std::vector<int32_t> currents;
    for (int32_t c = 1; c <= 120; ++c)
        currents.push_back(c);
    // Back a few bars and on again, as stepping back does; jumps, as skipping to the next day does.
    for (const int32_t c : { 119, 118, 119, 120, 90, 91, 200, 201, 202, 399, 300, 301 })
        currents.push_back(c);
    // The same ChartIndicators is recalculated at every stop. It is compared with a fresh
    // computation only at multiples of 30 below 200, and at every stop from 200 on, which covers
    // the backward steps and the jumps.
    for (const int32_t c : currents) {
        stepped.series.current = c;
        ASSERT_TRUE(steppedIndicators.RecalculateIndicators(stepped.series, settings));
        if (c % 30 != 0 && c < 200)
            continue;
        TestSeries once(bars, c);
        once.series.symbol = GetParam().symbol;
        ChartIndicators onceIndicators;
        onceIndicators.RecalculateIndicators(once.series, settings);
        ExpectSameResults(
            steppedIndicators.Results(), onceIndicators.Results(), "at bar " + std::to_string(c));
        // Once a fatal failure is recorded, the remaining stops are skipped.
        if (HasFatalFailure())
            return;
    }
}

// LongPeriods sets the average, Bollinger, Keltner, MACD and DMI periods near or beyond the early
// stops. Their lists start empty and begin filling while stepping.
INSTANTIATE_TEST_SUITE_P(Settings, Stepping,
    testing::Values(SteppingCase { "EverythingOn", [](IndicatorSettings&) {} },
        SteppingCase { "FastStochasticsAndExponentialAverages",
            [](IndicatorSettings& s) {
                s.stoFast = 1;
                s.exp1 = s.exp3 = 1;
            } },
        SteppingCase { "LongPeriods",
            [](IndicatorSettings& s) {
                s.avg1 = 150;
                s.bolPeriod = 100;
                s.keltPeriod = 90;
                s.macdSlow = 80;
                s.dmiPeriod = 60;
                s.swingNumBars = 25;
            } },
        SteppingCase { "TickIndex", [](IndicatorSettings& s) { s.exp1 = 1; }, "TICK.Z" }),
    [](const auto& info) { return info.param.name; });

// Stepping from 50 to 150, then changing avg1, macdSignal and swingNumBars and stepping on to 160,
// must equal one computation at 160. Lists held from the old settings therefore must not be
// extended.
TEST(Stepping, AnotherSettingStartsAgainFromBarZero)
{
    const std::vector<PriceBar> bars = WalkBars(300, 11);
    TestSeries s(bars, 0);
    IndicatorSettings settings = EverythingOn();
    ChartIndicators indicators;
    for (int32_t c = 50; c <= 150; ++c) {
        s.series.current = c;
        indicators.RecalculateIndicators(s.series, settings);
    }
    settings.avg1 = 12;
    settings.macdSignal = 5;
    settings.swingNumBars = 4;
    for (int32_t c = 151; c <= 160; ++c) {
        s.series.current = c;
        indicators.RecalculateIndicators(s.series, settings);
    }
    TestSeries once(bars, 160);
    ChartIndicators onceIndicators;
    onceIndicators.RecalculateIndicators(once.series, settings);
    ExpectSameResults(indicators.Results(), onceIndicators.Results(), "after new settings");
}

// One replacement case: how the bars or settings change after stepping, and the bar recomputed
// afterwards.
struct ReplacementCase {
    std::string name;
    enum How { Announced, OtherBars, OtherBarsSameFirstBar, RewrittenInPlace, AnotherKPeriod } how;
    int32_t current; // recomputed at this bar afterwards; the last one before was 243
};

void PrintTo(const ReplacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class StochasticRestart : public testing::TestWithParam<ReplacementCase> { };

// The first loop steps through 40, 47 … 243. The bars are then swapped for another walk, with or
// without SeriesReplaced, or rewritten past bar 0 in place, or the %K period changes. The next
// recomputation must match a fresh one over the same bars, so no held list may mix entries from
// before and after the change.
TEST_P(StochasticRestart, NeverMixesTwoSeries)
{
    const ReplacementCase& c = GetParam();
    IndicatorSettings settings = EverythingOn();
    TestSeries s(WalkBars(300, 8), 40);
    ChartIndicators indicators;
    for (int32_t current = 40; current <= 250; current += 7) {
        s.series.current = current;
        indicators.RecalculateIndicators(s.series, settings);
    }
    std::vector<PriceBar> other = WalkBars(300, 9, 1'400'000'000);
    switch (c.how) {
    case ReplacementCase::Announced:
        s.series.bars = other;
        indicators.SeriesReplaced();
        break;
    case ReplacementCase::OtherBars:
        s.series.bars = other;
        break;
    case ReplacementCase::OtherBarsSameFirstBar:
        // As a load does it: new bars moved into place.
        other[0] = s.series.bars[0];
        s.series.bars = std::move(other);
        break;
    case ReplacementCase::RewrittenInPlace:
        // Bar 0 stays as it was, so only later bars differ. The case recomputes at 260, past the
        // last current bar 243, where extending the held lists from 243 would otherwise be
        // possible.
        std::copy(other.begin() + 1, other.end(), s.series.bars.begin() + 1);
        break;
    case ReplacementCase::AnotherKPeriod:
        settings.stoKPeriod = 9;
        break;
    }
    s.series.current = c.current;
    indicators.RecalculateIndicators(s.series, settings);

    TestSeries fresh(s.series.bars, c.current);
    ChartIndicators freshIndicators;
    freshIndicators.RecalculateIndicators(fresh.series, settings);
    ExpectSameResults(indicators.Results(), freshIndicators.Results(), c.name);
}

INSTANTIATE_TEST_SUITE_P(Series, StochasticRestart,
    testing::Values(ReplacementCase { "Announced", ReplacementCase::Announced, 200 },
        ReplacementCase { "OtherBars", ReplacementCase::OtherBars, 200 },
        ReplacementCase { "OtherBarsSameFirstBar", ReplacementCase::OtherBarsSameFirstBar, 200 },
        ReplacementCase { "RewrittenInPlaceUnderTheLastCurrentBar", ReplacementCase::RewrittenInPlace, 260 },
        ReplacementCase { "AnotherKPeriod", ReplacementCase::AnotherKPeriod, 200 }),
    [](const auto& info) { return info.param.name; });

// At current 50, the overlay callback receives the same series and already sees the MACD list at
// its full 51 entries. Invalidate is called exactly once, after the overlay.
TEST(RecalculateIndicators, RunsTheOverlayAfterTheIndicatorsThenInvalidates)
{
    TestSeries s(WalkBars(60, 10), 50);
    ChartIndicators indicators;
    std::vector<std::string> calls;
    indicators.SetOverlayRecompute([&](const PriceSeries& series) {
        EXPECT_EQ(&series, &s.series);
        // The indicators are ready when the overlay runs.
        calls.push_back("overlay " + std::to_string(indicators.Results().macd.count));
    });
    indicators.SetInvalidate([&] { calls.push_back("invalidate"); });
    indicators.RecalculateIndicators(s.series, EverythingOn());
    EXPECT_EQ(calls, (std::vector<std::string> { "overlay 51", "invalidate" }));
}

} // namespace
} // namespace tickvane
