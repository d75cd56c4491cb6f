/*
 * Tests the session clock: BeginSession, Step, BackOneBar, the day skips, Abort, FinishSession and
 * StartOver. SessionTest records log lines, decision rows, indicator recalculations, tips, beeps,
 * boxes and alerts so the tests can count them. Step moves a whole bar, or only part of one when
 * trading twice per bar or when an alert stops the day. series.phase and revealedOpen record how
 * much of the current bar is shown. Pending open and close points fill during a step before the
 * end-of-session and margin checks. Once the session is over, neither Step nor BackOneBar moves
 * the clock.
 */
#include "core/trading/session_clock.h"
#include "core/trading/session_hours.h"
#include "core/trading/trade_commands.h"
#include "core/trading/trade_points.h"
#include "trading_setup.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::Bar;
using test::BarsAt;
using test::DailyCloses;
using test::SessionTest;

// BeginSession clears the revealed prices and pending points, sets the decimals, and recomputes
// the indicators once. It also writes a Close row for the current bar and logs the start. Tips
// show only while showTips is set, and the flag is cleared in settings and in the registry at
// once, so the second BeginSession shows none.
TEST_F(SessionTest, BeginSessionPreparesTheChartAndTheAccount)
{
    settings.showTips = 1;
    settings.saveDecisions = 1;
    Load(DailyCloses({ 10, 11, 12, 13 }), 1);
    series.revealedOpen = 11;
    series.midDayPrice = 10.5f;
    series.openPoint = 9;
    series.closePoint1 = 8;
    series.closePoint2 = 14;
    series.symbol = "MSFT";
    series.startTime = series.bars[1].time;
    series.sessionDays = 3;
    session.BeginSession();

    EXPECT_EQ(logged, std::vector<std::string>({ "Trade: MSFT start=2012-03-06 months=3" }));
    EXPECT_FALSE(session.SessionOver());
    EXPECT_EQ(series.revealedOpen, 0);
    EXPECT_EQ(series.midDayPrice, 0);
    EXPECT_EQ(series.openPoint, 0);
    EXPECT_EQ(series.closePoint1, 0);
    EXPECT_EQ(series.closePoint2, 0);
    EXPECT_EQ(series.decimals, 2);
    EXPECT_EQ(indicators.recalculations, 1);
    ASSERT_EQ(settings.decisions.Rows().size(), 1u);
    EXPECT_EQ(settings.decisions.Rows()[0].kind, "Close");
    EXPECT_EQ(settings.decisions.Rows()[0].barIndex, 1);
    // Tips at the first session only, remembered at once.
    EXPECT_EQ(tipsShown, 1);
    EXPECT_EQ(settings.showTips, 0);
    EXPECT_EQ(registry.ReadDword(SettingsStore::KeyPath, "ShowTips"), 0);
    EXPECT_EQ(menuRefreshes, 1);
    session.BeginSession();
    EXPECT_EQ(tipsShown, 1);
}

// Starting at bar 0 of three, one Step reaches bar 1 with phase 1. It adds a second recalculation
// and a second row after the one from Begin, and leaves one bar to go.
TEST_F(SessionTest, StepMovesOneBarAndRecomputes)
{
    settings.saveDecisions = 1;
    Begin(DailyCloses({ 10, 11, 12 }), 0);
    session.Step();
    EXPECT_EQ(series.current, 1);
    EXPECT_EQ(series.phase, 1);
    EXPECT_EQ(indicators.recalculations, 2);
    EXPECT_EQ(settings.decisions.Rows().size(), 2u);
    EXPECT_EQ(session.TimeLeftText(), "1 trading days left");
}

// The first press shows only bar 1's open, 11, with phase -1, and a buy then records openPhase -1.
// The second press shows the close, 12, clears revealedOpen and sets phase 1. The rows are Begin's
// Close, the Open with the Buy, and the Close.
TEST_F(SessionTest, TradingTwicePerBarTakesTwoPressesPerBar)
{
    settings.twicePerDay = 1;
    settings.saveDecisions = 1;
    Begin({ Bar("2012-03-05", 10, 10, 10, 10), Bar("2012-03-06", 11, 13, 10.5f, 12) }, 0);
    session.Step();
    EXPECT_EQ(series.current, 1);
    EXPECT_EQ(series.phase, -1);
    EXPECT_FLOAT_EQ(series.revealedOpen, 11);
    EXPECT_FLOAT_EQ(series.CurrentPrice(), 11);
    EXPECT_FALSE(session.Alert().has_value()); // an open shown by the step has no message
    session.Account().Buy(series.CurrentPrice());
    EXPECT_EQ(series.trades.back().openPhase, -1);
    EXPECT_FLOAT_EQ(series.trades.back().openPrice, 11);

    session.Step();
    EXPECT_EQ(series.current, 1);
    EXPECT_EQ(series.phase, 1);
    EXPECT_EQ(series.revealedOpen, 0);
    EXPECT_FLOAT_EQ(series.CurrentPrice(), 12);
    const auto& rows = settings.decisions.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].kind, "Open");
    EXPECT_EQ(rows[1].decision, "Buy");
    EXPECT_EQ(rows[2].kind, "Close");
}

// With priceOnly there is no open price to show: the first press sets phase -1 with nothing
// revealed, and the next press goes straight to bar 2.
TEST_F(SessionTest, TwicePerBarWithoutHighAndLowMovesWholeBars)
{
    settings.twicePerDay = 1;
    Begin(DailyCloses({ 10, 11, 12 }), 0);
    series.priceOnly = true;
    session.Step();
    EXPECT_EQ(series.current, 1);
    EXPECT_EQ(series.phase, -1);
    EXPECT_EQ(series.revealedOpen, 0);
    session.Step();
    EXPECT_EQ(series.current, 2);
}

// At the last bar a Step ends the session without moving or writing a row.
TEST_F(SessionTest, NextAtTheLastBarEndsWithoutMoving)
{
    settings.saveDecisions = 1;
    Begin(DailyCloses({ 10, 11 }), 1);
    session.Step();
    EXPECT_TRUE(session.SessionOver());
    EXPECT_EQ(series.current, 1);
    EXPECT_EQ(session.BannerText(), "Trading complete!");
    EXPECT_EQ(settings.decisions.Rows().size(), 1u); // nothing new was shown
}

// Trading twice per bar, the last bar takes an open press and a close press. Only a third press
// ends the session.
TEST_F(SessionTest, APartlyShownLastBarIsCompletedBeforeTheEnd)
{
    settings.twicePerDay = 1;
    Begin({ Bar("2012-03-05", 10, 10, 10, 10), Bar("2012-03-06", 11, 13, 10.5f, 12) }, 0);
    session.Step();
    session.Step();
    EXPECT_FALSE(session.SessionOver());
    EXPECT_FLOAT_EQ(series.CurrentPrice(), 12);
    session.Step();
    EXPECT_TRUE(session.SessionOver());
}

// A Step with no bars beeps once. While the key gate is up, a Step is dropped.
TEST_F(SessionTest, EmptySeriesBeepsAndBusyStepIsDropped)
{
    session.Step();
    EXPECT_EQ(ui.Beeps(), 1);

    Begin(DailyCloses({ 10, 11, 12 }), 0);
    series.StartKeyGate(); // a question bubble waits for the key to be let go
    session.Step();
    EXPECT_EQ(series.current, 0);
}

// During a file load, stepping, going back and the trade command all do nothing, not even beep,
// and the time-left text is empty.
TEST_F(SessionTest, NothingMovesWhileALoadReplacesTheBars)
{
    Begin(DailyCloses({ 10, 11, 12 }), 1);
    series.loadState.store(PriceSeries::LoadState::LoadingFile);
    session.Step();
    session.BackOneBar();
    RunTradeCommand(session, TradeCommand::TradeAction);
    EXPECT_EQ(series.current, 1);
    EXPECT_TRUE(series.trades.empty());
    EXPECT_EQ(ui.Beeps(), 0);
    EXPECT_EQ(session.TimeLeftText(), "");
    series.loadState.store(PriceSeries::LoadState::Idle);
}

// The bars at 16:05, 08:00 and 09:29 fall outside the session hours, so one Step from 15:55 lands
// on 09:30 at index 4.
TEST_F(SessionTest, AfterHoursBarsAreSkipped)
{
    BeginIntraday({ "2012-03-05 15:55", "2012-03-05 16:05", "2012-03-06 08:00", "2012-03-06 09:29",
                      "2012-03-06 09:30", "2012-03-06 09:35" },
        0);
    session.Step();
    EXPECT_EQ(series.current, 4);

    // Settings off: every bar is stepped on.
    settings.skipAfterHours = 0;
    series.current = 0;
    session.Step();
    EXPECT_EQ(series.current, 1);
}

// BeginSession applies the same skip, moving from the 08:00 bar to 09:45.
TEST_F(SessionTest, BeginSessionSkipsToTheFirstInSessionBar)
{
    BeginIntraday({ "2012-03-05 08:00", "2012-03-05 09:45", "2012-03-05 10:00" }, 0);
    EXPECT_EQ(series.current, 1);
}

// The skip passes the out-of-hours bars and lands on the last bar, which ends the session in the
// same Step.
TEST_F(SessionTest, SkippingOntoTheLastBarEndsTheSession)
{
    BeginIntraday({ "2012-03-05 15:55", "2012-03-05 16:05", "2012-03-05 16:10" }, 0);
    session.Step();
    EXPECT_EQ(series.current, 2);
    EXPECT_TRUE(session.SessionOver());
}

// The last bar a skip lands on is shown whole, even when trading twice per bar, and the pending
// points fill on it before the session ends.
class SkipOntoTheLastBarTest : public SessionTest, public ::testing::WithParamInterface<int32_t> { };

// Whatever twicePerDay is, the last bar is shown whole: phase 1, no revealed open, price 98. The
// bar's low of 96 passes the stop at 99, so the long bought at 100 closes at 99 before the session
// ends.
TEST_P(SkipOntoTheLastBarTest, CompletesTheBarAndFillsItsPointsFirst)
{
    settings.twicePerDay = GetParam();
    BeginIntraday({ "2012-03-05 15:55", "2012-03-05 16:05", "2012-03-05 16:10" }, 0);
    series.bars[2] = Bar("2012-03-05 16:10", 104, 112, 96, 98);
    session.Account().Buy(100);
    SetClosePoints(series, 99, 0); // a stop under the price
    session.Step();
    EXPECT_EQ(series.current, 2);
    EXPECT_TRUE(session.SessionOver());
    EXPECT_EQ(series.phase, 1);
    EXPECT_EQ(series.revealedOpen, 0);
    EXPECT_FLOAT_EQ(series.CurrentPrice(), 98);
    EXPECT_FALSE(HasOpenPosition(series));
    EXPECT_FLOAT_EQ(series.trades.back().closePrice, 99);
}

// The test name comes from the parameter.
INSTANTIATE_TEST_SUITE_P(Cases, SkipOntoTheLastBarTest, ::testing::Values(0, 1),
    [](const auto& info) { return info.param ? "TwicePerBar" : "OncePerBar"; });

struct InSessionCase {
    const char* name;
    SessionHours hours;
    int32_t hour;
    int32_t minute;
    bool inside;
};

class InSessionTest : public ::testing::TestWithParam<InSessionCase> { };

// Both ends count as inside. When the end is earlier than the start, the hours wrap past midnight:
// 2:00 is inside, 17:30 falls in the break, and 17:00 and 18:00 are both inside.
TEST_P(InSessionTest, Decides)
{
    EXPECT_EQ(InSession(GetParam().hour, GetParam().minute, GetParam().hours), GetParam().inside);
}

const SessionHours Regular { 9, 30, 16, 0 };
const SessionHours Overnight { 18, 0, 17, 0 };

INSTANTIATE_TEST_SUITE_P(Cases, InSessionTest,
    ::testing::Values(InSessionCase { "BeforeTheStart", Regular, 9, 29, false },
        InSessionCase { "AtTheStart", Regular, 9, 30, true },
        InSessionCase { "Midday", Regular, 12, 0, true }, InSessionCase { "AtTheEnd", Regular, 16, 0, true },
        InSessionCase { "AfterTheEnd", Regular, 16, 1, false },
        InSessionCase { "NightBeforeTheStart", Regular, 2, 0, false },
        InSessionCase { "AcrossMidnightAtTwo", Overnight, 2, 0, true },
        InSessionCase { "AcrossMidnightInTheBreak", Overnight, 17, 30, false },
        InSessionCase { "AcrossMidnightAtTheStart", Overnight, 18, 0, true },
        InSessionCase { "AcrossMidnightAtTheEnd", Overnight, 17, 0, true }),
    [](const auto& info) { return info.param.name; });

// The buy point is 52, but the bar opens at 54, above it, so the fill is at the open. 100,000 / 54
// gives 1,851 whole shares costing 99,954, which leaves 46 in cash. At the close of 55 that is
// 101,851, a gain of 1.851%.
TEST_F(SessionTest, PendingOpenPointFillsAtTheGapOpenAndIsLogged)
{
    settings.saveDecisions = 1;
    Begin({ Bar("2012-03-05", 50, 50, 50, 50), Bar("2012-03-06", 54, 56, 53, 55) }, 0);
    SetOpenPoint(series, 52, OpenSide::Buy);
    session.Step();
    ASSERT_EQ(series.trades.size(), 1u);
    EXPECT_FLOAT_EQ(series.trades[0].openPrice, 54);
    ASSERT_EQ(settings.decisions.Rows().size(), 2u);
    const DecisionRow& row = settings.decisions.Rows().back();
    EXPECT_EQ(row.decision, "Buy");
    // The row shows the account after the fill: 1,851 shares at 54 closing at 55.
    EXPECT_FLOAT_EQ(row.buyHoldPercent, static_cast<float>((55 - 54) * 100.0 / 54));
    EXPECT_FLOAT_EQ(row.gainPercent, static_cast<float>((1851 * 55.0 + 46 - 100000) * 100 / 100000));
}

TEST_F(SessionTest, AStopOnTheBarThatWouldEndTheSessionFillsFirst)
{
    settings.stopLoss = 0;
    settings.movePercent = 0;
    // The price gaps from 12 to 20: a short of 1,000 shares at 10 would be worth nothing at 20.
    Begin({ Bar("2012-03-05", 10, 10, 10, 10), Bar("2012-03-06", 12, 20, 12, 20) }, 0, 10000);
    session.Account().Short(10);
    SetClosePoints(series, 15, 0);
    session.Step();
    EXPECT_FALSE(HasOpenPosition(series));
    EXPECT_FLOAT_EQ(series.trades.back().closePrice, 15);
    EXPECT_EQ(series.cash, 5000);
    EXPECT_FALSE(session.SessionOver());
    EXPECT_DOUBLE_EQ(GainPercent(series), -50);
}

// Trading twice per bar with 10,000 shares bought at 10 and a stop at 9, on a bar whose low of 8 is
// hidden at its open step: only the open can fill the stop there; the rest of the range fills it at
// the close step. The fill's decision and figures go on the row of the step that filled it.
struct OpenStepCase {
    const char* name;
    float open;
    int32_t fillPhase; // the step that fills: -1 the open, 1 the close
    float fill;
    size_t row; // the decision row that shows the fill
    float gainPercent;
};

class OpenStepFillTest : public SessionTest, public ::testing::WithParamInterface<OpenStepCase> { };

TEST_P(OpenStepFillTest, FillsOnlyWhatIsShown)
{
    const OpenStepCase& c = GetParam();
    settings.twicePerDay = 1;
    settings.saveDecisions = 1;
    settings.stopLoss = 0;
    settings.movePercent = 0;
    // The open is the only price shown at the open step. Case one opens at 10.5, above the stop of
    // 9, so nothing fills until the close step reaches the low of 8: the fill is at 9, and 10,000
    // × 1 lost is -10% of 100,000. Case two opens at 8.5, already through the stop, so the open
    // step fills at 8.5: 10,000 × 1.5 lost is -15%.
    Begin({ Bar("2012-03-05", 10, 10, 10, 10), Bar("2012-03-06", c.open, 11, 8, 10.8f) }, 0);
    session.Account().Buy(10);
    SetClosePoints(series, 9, 0);
    session.Step();
    EXPECT_EQ(series.phase, -1);
    EXPECT_EQ(HasOpenPosition(series), c.fillPhase == 1);
    session.Step();
    EXPECT_EQ(series.phase, 1);
    EXPECT_FALSE(HasOpenPosition(series));
    EXPECT_FLOAT_EQ(series.trades.back().closePrice, c.fill);

    const auto& rows = settings.decisions.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].kind, "Open");
    EXPECT_EQ(rows[2].kind, "Close");
    // Only the row of the step that filled shows "Sell"; the other row's decision is empty.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].decision, i == c.row ? "Sell" : "") << i;
    EXPECT_FLOAT_EQ(rows[c.row].gainPercent, c.gainPercent);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenStepFillTest,
    ::testing::Values(OpenStepCase { "TheHiddenLowFillsAtTheClose", 10.5f, 1, 9, 2, -10 },
        OpenStepCase { "AnOpenThroughTheStopFillsAtTheOpen", 8.5f, -1, 8.5f, 1, -15 }),
    [](const auto& info) { return info.param.name; });

TEST_F(SessionTest, AnAccountOutOfMoneyEndsTheSession)
{
    // With 5,000 to start, shorting 100 shares at 50 gives cash of 10,000. Buying the shares back
    // at the gap open of 101 would cost 10,100, more than that cash. The zeroed points leave
    // nothing to close the short first.
    Begin({ Bar("2012-03-05", 50, 50, 50, 50), Bar("2012-03-06", 101, 101, 101, 101) }, 0, 5000);
    session.Account().Short(50); // 100 shares short, cash 10,000
    EXPECT_EQ(series.cash, 10000);
    SetOpenPoint(series, 0, OpenSide::Buy);
    series.closePoint1 = 0;
    session.Step();
    EXPECT_TRUE(session.SessionOver());
    EXPECT_EQ(session.BannerText(), "Margin call - out of money!");
    // The clock stops with the session, backwards too: Back would undo the margin call.
    session.Step();
    EXPECT_EQ(series.current, 1);
    session.BackOneBar();
    EXPECT_EQ(series.current, 1);
    EXPECT_TRUE(session.SessionOver());
    EXPECT_TRUE(HasOpenPosition(series));
    EXPECT_EQ(session.BannerText(), "Margin call - out of money!");
}

TEST_F(SessionTest, AnOpeningAlertPausesTheDayAtItsOpen)
{
    settings.movePercent = 15;
    settings.saveDecisions = 1;
    // The open of 116 is 16% above the previous close of 100, more than movePercent 15, so the
    // first press stops at the open. The low of 80 passes 85, 15% under 100, so the next press
    // stops there with the mid-day alert. The third press shows the close of 90 with phase 0, and
    // only the fourth moves on. That gives five rows: Begin's, Open, Mid-Day, Close and bar 2's.
    Begin({ Bar("2012-03-05", 100, 100, 100, 100), Bar("2012-03-06", 116, 120, 80, 90),
              Bar("2012-03-07", 90, 90, 90, 90) },
        0);
    session.Step();
    auto alert = session.Alert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Opening Bell Alert");
    EXPECT_FLOAT_EQ(series.CurrentPrice(), 116);

    session.Step(); // the mid-day alert of the same bar follows
    alert = session.Alert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Mid-Day Alert");
    EXPECT_FLOAT_EQ(series.CurrentPrice(), 85);
    EXPECT_EQ(series.current, 1);

    session.Step(); // the rest of the day
    EXPECT_FALSE(session.Alert().has_value());
    EXPECT_FLOAT_EQ(series.CurrentPrice(), 90);
    EXPECT_EQ(series.current, 1);
    EXPECT_EQ(series.phase, 0);

    session.Step();
    EXPECT_EQ(series.current, 2);
    const auto& rows = settings.decisions.Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].kind, "Open");
    EXPECT_EQ(rows[1].alertText, "The stock opened up 16.00% today.");
    EXPECT_EQ(rows[2].kind, "Mid-Day");
    EXPECT_EQ(rows[2].alertText, "Stock dropped more than 15.00% today.");
    EXPECT_FLOAT_EQ(rows[2].close, 85);
    EXPECT_EQ(rows[3].kind, "Close");
}

// The indicators see a partly shown bar only as far as it is shown: each press that shows more
// of it recomputes them, and so does an alert that stops the day.
TEST_F(SessionTest, ShowingMoreOfABarRecomputesTheIndicators)
{
    settings.movePercent = 15;
    Begin({ Bar("2012-03-05", 100, 100, 100, 100), Bar("2012-03-06", 116, 120, 80, 90),
              Bar("2012-03-07", 90, 90, 90, 90) },
        0);
    // Begin accounts for the first recalculation. The first Step adds two, one for the new bar and
    // one for the open where the alert stops the day. Every later press adds one.
    ASSERT_EQ(indicators.recalculations, 1);
    session.Step(); // the next bar, then the alerts stop it at its open
    EXPECT_EQ(indicators.recalculations, 3);
    session.Step(); // on to the mid-day price
    EXPECT_EQ(indicators.recalculations, 4);
    session.Step(); // the rest of the day
    EXPECT_EQ(indicators.recalculations, 5);
    session.Step(); // the next bar, no alert
    EXPECT_EQ(indicators.recalculations, 6);
}

TEST_F(SessionTest, TradingTwicePerBarRecomputesAtTheOpenAndAtTheClose)
{
    // Each half of a bar shown twice per bar recomputes the indicators once.
    settings.twicePerDay = 1;
    Begin(DailyCloses({ 10, 11, 12 }), 0);
    session.Step(); // the open of bar 1
    EXPECT_EQ(indicators.recalculations, 2);
    session.Step(); // the rest of it
    EXPECT_EQ(indicators.recalculations, 3);
}

TEST_F(SessionTest, TheAveragesOfTheIndicatorsReachTheAlerts)
{
    // The alert text comes from the fixture's indicator lists, which hold the averages the alert
    // compares the open of 12 against.
    settings.average = 1;
    indicators.lists = { { 10.5f, 11 } };
    Begin({ Bar("2012-03-05", 10, 10, 10, 10), Bar("2012-03-06", 12, 12, 12, 12) }, 0);
    session.Step();
    ASSERT_TRUE(session.Alert().has_value());
    EXPECT_EQ(session.Alert()->text, "Stock opened over its 50 day MA");
}

TEST_F(SessionTest, AStopAlertComesOncePerPosition)
{
    // A 10% stop on a buy at 50 sits at 45. Bar 1's low of 44 passes it, so there is an alert and
    // stopHit is set, and finishing the bar clears the stop. Bar 2's low of 40 then gives no
    // alert. The alert does not close the position.
    settings.stopLoss = 10;
    settings.trailing = 0;
    Begin({ Bar("2012-03-05", 50, 50, 50, 50), Bar("2012-03-06", 46, 47, 44, 45),
              Bar("2012-03-07", 45, 46, 40, 41), Bar("2012-03-08", 40, 41, 39, 40),
              Bar("2012-03-09", 40, 40, 30, 35) },
        0);
    session.Account().Buy(50);
    EXPECT_FLOAT_EQ(series.stopPrice, 45);
    session.Step();
    ASSERT_TRUE(session.Alert().has_value());
    EXPECT_EQ(session.Alert()->text, "Stock has moved below your stop loss");
    EXPECT_TRUE(series.stopHit);
    session.Step(); // the rest of the bar; the stop goes
    EXPECT_EQ(series.stopPrice, 0);
    session.Step();
    EXPECT_EQ(series.current, 2);
    EXPECT_FALSE(session.Alert().has_value());

    // A new position has a stop of its own.
    session.Account().Sell(series.CurrentPrice());
    // The new position's stop is 41 × 0.9 = 36.9. Bar 3's low of 39 stays above it, and bar 4's
    // low of 30 passes it, which brings a fresh alert.
    session.Account().Buy(series.CurrentPrice()); // at 41: stop 36.9
    session.Step();
    EXPECT_FALSE(session.Alert().has_value());
    session.Step();
    ASSERT_TRUE(session.Alert().has_value());
    EXPECT_EQ(session.Alert()->text, "Stock has moved below your stop loss");
}

TEST_F(SessionTest, DaySkipsAreRefusedWithAPosition)
{
    // Each refused skip shows its own error box and leaves the clock where it was.
    BeginIntraday({ "2012-03-05 09:30", "2012-03-05 10:00", "2012-03-06 09:30" }, 0);
    session.Account().Buy(100);
    session.SkipToNextDay();
    session.SkipToEndOfDay();
    EXPECT_EQ(BoxTexts(),
        std::vector<std::string>({
            "Error: You must close your position before skipping to the next day.",
            "Error: You must close your position before skipping to the end of the day.",
        }));
    EXPECT_EQ(series.current, 0);
}

TEST_F(SessionTest, SkipToNextDayLandsOnItsFirstSessionBar)
{
    // The first skip passes the 15:00 and 16:30 bars and the 08:00 bar before hours, and lands on
    // 09:30 at index 4 with the revealed open cleared. With no later day, the second skip stops on
    // the last bar and ends the session.
    BeginIntraday({ "2012-03-05 09:30", "2012-03-05 15:00", "2012-03-05 16:30", "2012-03-06 08:00",
                      "2012-03-06 09:30", "2012-03-06 10:00" },
        0);
    series.revealedOpen = 100;
    session.SkipToNextDay();
    EXPECT_EQ(series.current, 4);
    EXPECT_EQ(series.revealedOpen, 0);
    EXPECT_FALSE(session.SessionOver());
    session.SkipToNextDay();
    EXPECT_EQ(series.current, 5);
    EXPECT_TRUE(session.SessionOver());
}

TEST_F(SessionTest, SkipToEndOfDayStopsFiveMinutesBeforeTheEnd)
{
    // The target is five minutes before the 16:00 end, 15:55. The skip lands on the first bar at
    // or past it, 15:56 at index 3. In the second series the day ends at 12:00, so the skip ends
    // at the next day's first bar, index 2.
    BeginIntraday({ "2012-03-05 09:30", "2012-03-05 15:50", "2012-03-05 15:54", "2012-03-05 15:56",
                      "2012-03-05 15:58", "2012-03-06 09:30" },
        0);
    session.SkipToEndOfDay();
    EXPECT_EQ(series.current, 3);

    // A day that stops short of the target ends the skip at the next day's first bar.
    BeginIntraday({ "2012-03-05 09:30", "2012-03-05 12:00", "2012-03-06 09:30", "2012-03-06 15:55" }, 0);
    session.SkipToEndOfDay();
    EXPECT_EQ(series.current, 2);
}

// On daily data neither skip moves the clock.
TEST_F(SessionTest, DaySkipsNeedIntradayData)
{
    Begin(DailyCloses({ 10, 11, 12 }), 0);
    session.SkipToNextDay();
    session.SkipToEndOfDay();
    EXPECT_EQ(series.current, 0);
}

TEST_F(SessionTest, BackOneBarStopsAtTheFirstBarAndUndoesTrades)
{
    // BackOneBar at bar 0 stays put. Going back from bar 2 lands on bar 1 with phase 1 and no
    // revealed open. It also removes the buy made at bar 1 and puts the cash back to 100,000.
    Begin(DailyCloses({ 10, 20, 30 }), 0);
    session.BackOneBar();
    EXPECT_EQ(series.current, 0);
    session.Step();
    session.Account().Buy(20);
    session.Step();
    series.revealedOpen = 30;
    series.phase = -1;
    session.BackOneBar();
    EXPECT_EQ(series.current, 1);
    EXPECT_EQ(series.phase, 1);
    EXPECT_EQ(series.revealedOpen, 0);
    EXPECT_TRUE(series.trades.empty());
    EXPECT_EQ(series.cash, 100000);
}

TEST_F(SessionTest, AbortClosesThePositionAndLeaves)
{
    // 100,000 buys back 10,000 shares shorted at 10, which gives cash of 200,000. Abort buys them
    // back at 20 for 200,000, leaving 0, and leaves the session.
    Begin(DailyCloses({ 10, 20 }), 0);
    session.Account().Short(10);
    session.Step();
    session.Abort();
    EXPECT_FALSE(HasOpenPosition(series));
    EXPECT_EQ(series.cash, 0);
    EXPECT_EQ(left, 1);
}

TEST_F(SessionTest, FinishSessionScoresLogsAndLeaves)
{
    // 10,000 buys 1,000 shares at 10, which are worth 12,500 at the last close: +25%. Buy and hold
    // from bar 0's close of 10 also gives 25%.
    Begin(DailyCloses({ 10, 10, 12.5f }), 0, 10000);
    session.Step();
    session.Account().Buy(10);
    session.Step();
    session.Step();
    ASSERT_TRUE(session.SessionOver());
    session.FinishSession();
    EXPECT_FALSE(HasOpenPosition(series));
    EXPECT_EQ(series.cash, 12500);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FLOAT_EQ(results[0].gainPercent, 25);
    EXPECT_EQ(results[0].trades, 1);
    EXPECT_FLOAT_EQ(results[0].buyHoldPercent, 25);
    ASSERT_TRUE(session.LastScore().has_value());
    EXPECT_EQ(logged.back(), "Final gain: 25.00% BuyNHold: 25.00%");
    EXPECT_EQ(left, 1);
}

TEST_F(SessionTest, StartOverLoadsTheSameFileAgain)
{
    const auto file = dir.Write("p.csv",
        "Date,Open,High,Low,Close\n2012-03-05,10,10,10,10\n2012-03-06,11,11,11,11\n2012-03-07,12,12,12,12\n");
    // LoadFile runs in the background. WaitForLoad waits for it, RunPosted runs what the load
    // posted, and that includes onLoadFinished, which begins the session. The loaded range starts
    // at the second row, so current is 1.
    series.SetUi(&ui);
    series.isImport = true;
    series.onLoadFinished = [this] { session.BeginSession(); };
    series.LoadFile(file.string(), ParseDate("2012-03-06"), ParseDate("2012-03-07"));
    ASSERT_TRUE(series.WaitForLoad(std::chrono::seconds(30)));
    ui.RunPosted();
    ASSERT_TRUE(series.LoadSucceeded());
    EXPECT_EQ(series.current, 1);
    EXPECT_EQ(logged.back(), "Import daily file: " + file.string() + " start=2012-03-06 futures=0");

    session.Account().Buy(11);
    session.Step();
    session.Step();
    EXPECT_TRUE(session.SessionOver());
    // StartOver reloads the same file with the same range, sets startedOver, and begins with no
    // trades and the starting cash.
    session.StartOver();
    ASSERT_TRUE(series.WaitForLoad(std::chrono::seconds(30)));
    ui.RunPosted();
    EXPECT_TRUE(series.startedOver);
    EXPECT_FALSE(session.SessionOver());
    EXPECT_EQ(series.current, 1);
    EXPECT_TRUE(series.trades.empty());
    EXPECT_EQ(series.cash, settings.startCash);
    EXPECT_EQ(logged.size(), 2u);

    // The next session that does not follow a start-over is a new one.
    series.LoadFile(file.string(), ParseDate("2012-03-05"), ParseDate("2012-03-07"));
    ASSERT_TRUE(series.WaitForLoad(std::chrono::seconds(30)));
    ui.RunPosted();
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_FALSE(series.startedOver);
}

} // namespace
} // namespace tickvane
