/*
 * Checks how EvaluateAlerts fills the opening and mid-day alert slots of a daily series. It also
 * checks the series fields that evaluation writes: revealedOpen, midDayPrice, stopPrice and
 * stopHit. Each AlertCase builds a two-bar series (previous, current), may add an open trade at a
 * given entry price, seeds the stop state and revealed open, and passes moving averages and trend
 * lines as given. Fixture tests then cover intraday data, the dialog gate, resetting stale slots,
 * a lone first bar, the order CurrentAlert shows alerts in, and TrendLineValue on its own.
 */
#include "core/trading/alerts.h"
#include "trading_setup.h"

#include <gtest/gtest.h>
#include <vector>

namespace tickvane {
namespace {

using test::Bar;
using test::DailyCloses;
using test::TradingTest;

// Seconds in a day. Bar times are in seconds, so trend-line anchors are spaced by it and a slope
// of 2.0 / Day rises 2 per bar.
constexpr int32_t Day = 86400;

// One row of the parameterised table. Fields from `side` to `openRevealedByStep` set up the series
// before evaluation; the fields after "Expected" are compared afterwards.
struct AlertCase {
    const char* name;
    PriceBar previous; // P
    PriceBar current; // B
    // With None no trade is pushed, so `entry` is ignored and rules that depend on an open
    // position see none.
    PositionSide side = PositionSide::None;
    float entry = 0;
    AlertSettings settings {};
    // MA1, MA2 and MA3 get periods 50, 20 and 200 by position, which is the number the expected
    // messages quote.
    std::vector<std::vector<float>> averages {}; // counted entries of MA1, MA2, MA3
    std::vector<TrendLine> lines {};
    // Copied into series.stopPrice before evaluation; 0 leaves the position without a stop, as in
    // ShortWithoutAStopIsQuiet.
    float stopPrice = 0;
    // Seeds series.stopHit; when true the stop check stays silent and the flag is expected to
    // remain set.
    bool stopHit = false;
    bool openRevealedByStep = false; // trading twice per bar revealed the open without a message
    // Expected.
    std::string opening {};
    // Expected midDay.line1; empty means no mid-day alert.
    std::string midDay {};
    // Expected series.midDayPrice: the price the mid-day rule crossed, not a bar price. For
    // example, 115 is the 15% level above a 100 close.
    float midDayPrice = 0;
    float stopAfter = -1; // -1: unchanged
    // Expected series.stopHit after evaluation; it is set whenever a stop alert fires at the open
    // or during the day.
    bool stopHitAfter = false;
};

// The bar before the current one, flat at its close, and the current bar.
PriceBar Yesterday(float close)
{
    // Open, high, low and close are all equal, so the previous bar adds no range of its own.
    return Bar("2012-03-05", close, close, close, close);
}

PriceBar Today(float open, float high, float low, float close)
{
    return Bar("2012-03-06", open, high, low, close);
}

// Sets only the percentage-move threshold, in whole percent; every other rule stays at its
// default.
AlertSettings Percent(int32_t m)
{
    AlertSettings s;
    s.movePercent = m;
    return s;
}

// Switches on only the moving-average rule; which averages exist comes from the case's `averages`.
AlertSettings Averages()
{
    AlertSettings s;
    s.average = 1;
    return s;
}

AlertSettings Lines()
{
    AlertSettings s;
    s.trendLine = 1;
    return s;
}

// Stop distance in whole percent; with `trailing` the stop is moved with the bar before it is
// checked.
AlertSettings Stop(int32_t percent, bool trailing)
{
    AlertSettings s;
    s.stopLoss = percent;
    s.trailing = trailing ? 1 : 0;
    return s;
}

// posToNeg covers a position moving from gain into loss against the entry price, and negToPos
// covers loss into gain. The long and short cases rely on this in both directions.
AlertSettings Entry(bool posToNeg, bool negToPos)
{
    AlertSettings s;
    s.posToNeg = posToNeg ? 1 : 0;
    s.negToPos = negToPos ? 1 : 0;
    return s;
}

// Previous close of 100, so each percentage case reads directly as a percent.
const PriceBar P100 = Yesterday(100);

// A flat line at `price` whose first anchor is `firstAnchor` and second one day later.
TrendLine FlatLine(int32_t firstAnchor, float price)
{
    TrendLine line;
    line.time1 = firstAnchor;
    line.time2 = firstAnchor + Day;
    line.price1 = line.price2 = price;
    return line;
}

// Time of the previous bar; lines anchored at Monday - Day have a value on both bars, while lines
// anchored at Monday have one only on the current bar.
const int32_t Monday = Yesterday(1).time;

class AlertRulesTest : public TradingTest, public ::testing::WithParamInterface<AlertCase> { };

TEST_P(AlertRulesTest, FillTheSlots)
{
    const AlertCase& c = GetParam();
    // Both bars go in, with the second argument pointing at the current bar (the single-bar test
    // below passes 0).
    Load({ c.previous, c.current }, 1);
    if (c.side != PositionSide::None)
        series.trades.push_back(
            { c.previous.time, 0, 1, 1, c.entry, 0, c.side == PositionSide::Long ? 100 : -100, 0 });
    series.stopPrice = c.stopPrice;
    series.stopHit = c.stopHit;
    // Stands for an open already shown by a twice-per-day step. It must keep opening alerts out
    // while still allowing the mid-day one.
    if (c.openRevealedByStep)
        series.revealedOpen = c.current.open;
    MovingAverages averages;
    const int32_t periods[3] = { 50, 20, 200 };
    // Only the averages the case lists are filled; the rest stay default and take no part.
    for (size_t k = 0; k < c.averages.size(); ++k)
        averages[k] = { c.averages[k], periods[k] };
    AlertSlots alertSlots;
    EvaluateAlerts(series, alertSlots, c.settings, averages, c.lines);

    EXPECT_EQ(alertSlots.opening.line1, c.opening);
    // No case here produces a second line.
    EXPECT_EQ(alertSlots.opening.line2, "");
    // revealedOpen holds the current open exactly when an opening alert fired or the step had
    // already revealed it; otherwise evaluation leaves it 0.
    if (!c.opening.empty() || c.openRevealedByStep)
        EXPECT_FLOAT_EQ(series.revealedOpen, c.current.open);
    else
        EXPECT_EQ(series.revealedOpen, 0);
    EXPECT_EQ(alertSlots.midDay.line1, c.midDay);
    EXPECT_FLOAT_EQ(series.midDayPrice, c.midDayPrice);
    // A negative stopAfter means the stop should come back unchanged.
    EXPECT_FLOAT_EQ(series.stopPrice, c.stopAfter < 0 ? c.stopPrice : c.stopAfter);
    EXPECT_EQ(series.stopHit, c.stopHitAfter);
}

// Opens at 115 against a 100 close, exactly +15%, which is enough to fire an up alert.
const PriceBar Sunrise = Today(115, 116, 114, 115);

// Worked examples. At 15%, +15% at the open fires but -15% (85) stays quiet; 84 is -16%. A high of
// 120 crosses 115, which becomes midDayPrice. A trailing long stop at 10% under a high of 60 rises
// to 54, while a high of 48 (43.2) keeps the stop at 45 and the low of 44 breaks it. The sloped
// line, 18 to 20 over one day, is worth 22 on the current bar. In the last case, a high of 30
// crosses both the line at 20 and the 15% level; the line's message keeps the slot.
INSTANTIATE_TEST_SUITE_P(Cases, AlertRulesTest,
    ::testing::Values(
        // Percentage moves: up at exactly the threshold, down only beyond it.
        AlertCase { .name = "UpExactlyAtTheThreshold",
            .previous = P100,
            .current = Sunrise,
            .settings = Percent(15),
            .opening = "The stock opened up 15.00% today." },
        AlertCase { .name = "DownExactlyAtTheThresholdIsQuiet",
            .previous = P100,
            .current = Today(85, 86, 85, 85),
            .settings = Percent(15) },
        AlertCase { .name = "DownBeyondTheThreshold",
            .previous = P100,
            .current = Today(84, 86, 83, 85),
            .settings = Percent(15),
            .opening = "The stock opened down 16.00% today." },
        AlertCase { .name = "UpDuringTheDay",
            .previous = P100,
            .current = Today(101, 120, 100, 118),
            .settings = Percent(15),
            .midDay = "Stock went up more than 15.00% today.",
            .midDayPrice = 115 },
        AlertCase { .name = "DownDuringTheDay",
            .previous = P100,
            .current = Today(99, 100, 80, 82),
            .settings = Percent(15),
            .midDay = "Stock dropped more than 15.00% today.",
            .midDayPrice = 85 },
        AlertCase { .name = "OpeningAndMidDayOnOneBar",
            .previous = P100,
            .current = Today(116, 120, 80, 90),
            .settings = Percent(15),
            .opening = "The stock opened up 16.00% today.",
            .midDay = "Stock dropped more than 15.00% today.",
            .midDayPrice = 85 },
        AlertCase { .name = "AnOpenRevealedByTheStepKeepsOpeningAlertsOut",
            .previous = P100,
            .current = Today(116, 120, 80, 90),
            .settings = Percent(15),
            .openRevealedByStep = true,
            .midDay = "Stock dropped more than 15.00% today.",
            .midDayPrice = 85 },
        // Moving averages.
        AlertCase { .name = "MA1WinsTheSlot",
            .previous = Yesterday(10),
            .current = Today(12, 12, 12, 12),
            .settings = Averages(),
            .averages = { { 10.5f, 11 }, { 10.8f, 11.5f } },
            .opening = "Stock opened over its 50 day MA" },
        AlertCase { .name = "SecondAverageWhenTheFirstIsEmpty",
            .previous = Yesterday(10),
            .current = Today(12, 12, 12, 12),
            .settings = Averages(),
            .averages = { {}, { 10.8f, 11.5f } },
            .opening = "Stock opened over its 20 day MA" },
        AlertCase { .name = "MovedOverDuringTheDay",
            .previous = Yesterday(10),
            .current = Today(10.5f, 11.5f, 10, 11),
            .settings = Averages(),
            .averages = { { 11 } },
            .midDay = "Stock moved over its 50 day MA",
            .midDayPrice = 11 },
        AlertCase { .name = "LongOpensUnder",
            .previous = Yesterday(20),
            .current = Today(18.5f, 19, 18, 18.5f),
            .side = PositionSide::Long,
            .entry = 20,
            .settings = Averages(),
            .averages = { { 19, 19 } },
            .opening = "Stock opened under its 50 day MA" },
        AlertCase { .name = "LongMovesUnder",
            .previous = Yesterday(20),
            .current = Today(19.5f, 20, 18, 18.5f),
            .side = PositionSide::Long,
            .entry = 20,
            .settings = Averages(),
            .averages = { { 19, 19 } },
            .midDay = "Stock moved under its 50 day MA",
            .midDayPrice = 19 },
        AlertCase { .name = "ShortLooksForCrossingsUp",
            .previous = Yesterday(10),
            .current = Today(12, 12, 12, 12),
            .side = PositionSide::Short,
            .entry = 10,
            .settings = Averages(),
            .averages = { { 11, 11 } },
            .opening = "Stock opened over its 50 day MA" },
        AlertCase { .name = "AveragesOffAreQuiet",
            .previous = Yesterday(10),
            .current = Today(12, 12, 12, 12),
            .averages = { { 11, 11 } } },
        // Trend lines.
        AlertCase { .name = "OpenedAboveTheLine",
            .previous = Yesterday(19),
            .current = Today(21, 21, 21, 21),
            .settings = Lines(),
            .lines = { FlatLine(Monday - Day, 20) },
            .opening = "Stock opened above your trend line" },
        AlertCase { .name = "MovedAboveTheLine",
            .previous = Yesterday(19),
            .current = Today(19.5f, 20.5f, 19, 20),
            .settings = Lines(),
            .lines = { FlatLine(Monday - Day, 20) },
            .midDay = "Stock has moved above your trend line",
            .midDayPrice = 20 },
        AlertCase { .name = "SlopedLineValueAtTheBar",
            .previous = Yesterday(19),
            .current = Today(19.5f, 25, 19, 20),
            .settings = Lines(),
            .lines = { { Monday - Day, Monday, 18, 20, 0, 0, 2.0 / Day } },
            .midDay = "Stock has moved above your trend line",
            .midDayPrice = 22 },
        AlertCase { .name = "LineStartingYesterdayIsQuietWithoutPosition",
            .previous = Yesterday(19),
            .current = Today(21, 21, 21, 21),
            .settings = Lines(),
            .lines = { FlatLine(Monday, 20) } },
        AlertCase { .name = "LineStartingYesterdayLiesBelowWithPosition",
            .previous = Yesterday(19),
            .current = Today(19.5f, 21, 19, 20),
            .side = PositionSide::Long,
            .entry = 19,
            .settings = Lines(),
            .lines = { FlatLine(Monday, 20) },
            .opening = "Stock opened below your trend line" },
        AlertCase { .name = "PositionMovesBelowTheLine",
            .previous = Yesterday(21),
            .current = Today(20.5f, 21, 19, 19.5f),
            .side = PositionSide::Short,
            .entry = 21,
            .settings = Lines(),
            .lines = { FlatLine(Monday - Day, 20) },
            .midDay = "Stock has moved below your trend line",
            .midDayPrice = 20 },
        // Stop loss.
        AlertCase { .name = "LongOpensBelowTheStop",
            .previous = Yesterday(50),
            .current = Today(44, 46, 43, 45),
            .side = PositionSide::Long,
            .entry = 50,
            .settings = Stop(10, false),
            .stopPrice = 45,
            .opening = "Stock opened below your stop loss",
            .stopHitAfter = true },
        AlertCase { .name = "LongMovesBelowTheStop",
            .previous = Yesterday(50),
            .current = Today(46, 47, 44.5f, 45),
            .side = PositionSide::Long,
            .entry = 50,
            .settings = Stop(10, false),
            .stopPrice = 45,
            .midDay = "Stock has moved below your stop loss",
            .midDayPrice = 45,
            .stopHitAfter = true },
        AlertCase { .name = "ShortOpensAboveTheStop",
            .previous = Yesterday(50),
            .current = Today(56, 57, 55, 56),
            .side = PositionSide::Short,
            .entry = 50,
            .settings = Stop(10, false),
            .stopPrice = 55,
            .opening = "Stock opened above your stop loss",
            .stopHitAfter = true },
        AlertCase { .name = "ShortMovesAboveTheStop",
            .previous = Yesterday(50),
            .current = Today(52, 56, 51, 53),
            .side = PositionSide::Short,
            .entry = 50,
            .settings = Stop(10, false),
            .stopPrice = 55,
            .midDay = "Stock has moved above your stop loss",
            .midDayPrice = 55,
            .stopHitAfter = true },
        AlertCase { .name = "StopAlreadyHitIsQuiet",
            .previous = Yesterday(50),
            .current = Today(44, 46, 43, 45),
            .side = PositionSide::Long,
            .entry = 50,
            .settings = Stop(10, false),
            .stopPrice = 45,
            .stopHit = true,
            .stopHitAfter = true },
        AlertCase { .name = "TrailingRaisesTheStopAndSkipsTheCheck",
            .previous = Yesterday(50),
            .current = Today(50, 60, 40, 55),
            .side = PositionSide::Long,
            .entry = 50,
            .settings = Stop(10, true),
            .stopPrice = 45,
            .stopAfter = 54 },
        AlertCase { .name = "TrailingKeepsAHigherStop",
            .previous = Yesterday(50),
            .current = Today(46, 48, 44, 45),
            .side = PositionSide::Long,
            .entry = 50,
            .settings = Stop(10, true),
            .stopPrice = 45,
            .midDay = "Stock has moved below your stop loss",
            .midDayPrice = 45,
            .stopHitAfter = true },
        AlertCase { .name = "TrailingLowersAShortStop",
            .previous = Yesterday(50),
            .current = Today(39, 40, 38, 39),
            .side = PositionSide::Short,
            .entry = 50,
            .settings = Stop(10, true),
            .stopPrice = 55,
            .stopAfter = 44 },
        AlertCase { .name = "ShortWithoutAStopIsQuiet",
            .previous = Yesterday(50),
            .current = Today(56, 57, 55, 56),
            .side = PositionSide::Short,
            .entry = 50,
            .settings = Stop(10, false),
            .stopPrice = 0 },
        // The entry price.
        AlertCase { .name = "LongOpensUnderTheBuyPrice",
            .previous = Yesterday(52),
            .current = Today(49, 50, 48, 49),
            .side = PositionSide::Long,
            .entry = 50,
            .settings = Entry(true, false),
            .opening = "The stock opened under your buy price." },
        AlertCase { .name = "LongTradesUnderTheBuyPrice",
            .previous = Yesterday(52),
            .current = Today(51, 52, 49, 49.5f),
            .side = PositionSide::Long,
            .entry = 50,
            .settings = Entry(true, false),
            .midDay = "The stock is trading under your buy price.",
            .midDayPrice = 50 },
        AlertCase { .name = "LongGainAlertNeedsNegToPos",
            .previous = Yesterday(48),
            .current = Today(51, 52, 50, 51),
            .side = PositionSide::Long,
            .entry = 50,
            .settings = Entry(true, false) },
        AlertCase { .name = "LongOpensOverTheBuyPrice",
            .previous = Yesterday(48),
            .current = Today(51, 52, 50, 51),
            .side = PositionSide::Long,
            .entry = 50,
            .settings = Entry(false, true),
            .opening = "The stock opened over your buy price." },
        AlertCase { .name = "ShortOpensUnderTheShortingPrice",
            .previous = Yesterday(52),
            .current = Today(49, 50, 48, 49),
            .side = PositionSide::Short,
            .entry = 50,
            .settings = Entry(false, true),
            .opening = "The stock opened under your shorting price." },
        AlertCase { .name = "ShortTradesOverTheShortingPrice",
            .previous = Yesterday(48),
            .current = Today(49, 51, 48, 50.5f),
            .side = PositionSide::Short,
            .entry = 50,
            .settings = Entry(true, false),
            .midDay = "The stock is trading over your shorting price.",
            .midDayPrice = 50 },
        // Priority: the trend line's mid-day alert comes before the percentage move's.
        AlertCase { .name = "EarlierRuleKeepsTheMidDaySlot",
            .previous = Yesterday(19),
            .current = Today(19.5f, 30, 19, 29),
            .settings = { 1, 0, 0, 0, 15, 0, 0 },
            .lines = { FlatLine(Monday - Day, 20) },
            .midDay = "Stock has moved above your trend line",
            .midDayPrice = 20 }),
    [](const auto& info) { return std::string(info.param.name); });

// With hasTime set, evaluation produces nothing even with every setting non-zero and a 20% jump
// between the two bars.
TEST_F(TradingTest, IntradayDataRaisesNoAlert)
{
    Load({ Bar("2012-03-05 10:00", 100, 100, 100, 100), Bar("2012-03-05 10:05", 120, 120, 120, 120) }, 1);
    series.hasTime = true;
    AlertSlots alertSlots;
    EvaluateAlerts(series, alertSlots, { 1, 1, 1, 1, 15, 10, 1 }, {}, {});
    EXPECT_EQ(series.revealedOpen, 0);
    EXPECT_EQ(series.midDayPrice, 0);
    // With both slots and the series fields empty, the bubble has nothing to show.
    EXPECT_FALSE(CurrentAlert(series, alertSlots).has_value());
}

// The gate depends only on hasTime: daily data passes without a message box, while intraday data
// is refused and shows one error box.
TEST_F(TradingTest, TheAlertsDialogIsForDailyDataOnly)
{
    Load(DailyCloses({ 1 }), 0);
    EXPECT_TRUE(AlertsDialogAllowed(series, ui));
    EXPECT_TRUE(ui.Boxes().empty());
    series.hasTime = true;
    EXPECT_FALSE(AlertsDialogAllowed(series, ui));
    EXPECT_EQ(BoxTexts(),
        std::vector<std::string>(
            { "Error: Tickvane does not currently support alerts when trading intra-day data." }));
}

// Slots and fields are preset to stale values. A 1% move under a 15% threshold then fires nothing,
// so every stale value must be reset to empty or 0.
TEST_F(TradingTest, EvaluationEmptiesTheSlotsFirst)
{
    Load({ P100, Today(101, 102, 100, 101) }, 1);
    AlertSlots alertSlots;
    alertSlots.opening = { "Stock opened above your trend line", "" };
    series.revealedOpen = 101;
    series.midDayPrice = 90;
    EvaluateAlerts(series, alertSlots, Percent(15), {}, {});
    EXPECT_EQ(series.revealedOpen, 0);
    EXPECT_EQ(alertSlots.opening.line1, "");
    EXPECT_EQ(series.midDayPrice, 0);
}

// With only one bar (current 0), that bar is also compared as the previous one. Its open of 100
// against 100 is flat, and its high of 130 passes 115.
TEST_F(TradingTest, TheFirstBarStandsInForTheBarBefore)
{
    Load({ Bar("2012-03-05", 100, 130, 100, 100) }, 0);
    AlertSlots alertSlots;
    EvaluateAlerts(series, alertSlots, Percent(15), {}, {});
    // Against itself the bar opened flat but went up 30 %.
    EXPECT_EQ(alertSlots.opening.line1, "");
    EXPECT_EQ(alertSlots.midDay.line1, "Stock went up more than 15.00% today.");
    EXPECT_FLOAT_EQ(series.midDayPrice, 115);
}

TEST_F(TradingTest, TheBubbleShowsTheOpeningAlertFirst)
{
    // Opens at 116 (+16%), then the low of 80 passes the 85 level, so both slots are filled.
    Load({ P100, Today(116, 120, 80, 90) }, 1);
    AlertSlots alertSlots;
    EvaluateAlerts(series, alertSlots, Percent(15), {}, {});
    auto shown = CurrentAlert(series, alertSlots);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, "Opening Bell Alert");
    EXPECT_EQ(shown->text, "The stock opened up 16.00% today.");
    // The opening alert carries the open as its price.
    EXPECT_FLOAT_EQ(shown->price, 116);

    // Once the rest of the day is revealed the mid-day alert is what remains.
    series.revealedOpen = 0;
    // Clearing both the revealed open and the opening slot is what makes CurrentAlert fall through
    // to the mid-day slot.
    alertSlots.opening = {};
    shown = CurrentAlert(series, alertSlots);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, "Mid-Day Alert");
    EXPECT_EQ(shown->text, "Stock dropped more than 15.00% today.");
    EXPECT_FLOAT_EQ(shown->price, 85);
}

// Slope 0.01 per second from (1000, 10): at 1500 the value is 10 + 0.01 × 500 = 15, and at 3000 it
// is 30. At or before the first anchor there is no value. A line whose anchors share one time
// gives no value anywhere.
TEST(TrendLineTest, ValueRightOfTheFirstAnchorOnly)
{
    const TrendLine line { 1000, 2000, 10, 20, 0, TrendLine::AnyAngle, 0.01 };
    EXPECT_EQ(TrendLineValue(line, 1000), NoTrendValue);
    EXPECT_EQ(TrendLineValue(line, 999), NoTrendValue);
    EXPECT_DOUBLE_EQ(TrendLineValue(line, 1500), 15);
    EXPECT_DOUBLE_EQ(TrendLineValue(line, 3000), 30); // extends past the second anchor
    const TrendLine point { 1000, 1000, 10, 10, 0, TrendLine::AnyAngle, 0 };
    EXPECT_EQ(TrendLineValue(point, 1500), NoTrendValue);
}

} // namespace
} // namespace tickvane
