/*
 * Checks PriceSeries, a price history together with the replay state, account and load state kept
 * around it. The tests cover its defaults, the precedence rules in CurrentPrice, how Reset refills
 * the account from the options, and PriceDecimals and IsInDaySession, which are driven by tables
 * of cases. LoadFile must set its request fields at once and leave the parsing to a worker. The
 * caller waits with WaitForLoad and then runs the UI host's posted tasks before it reads the
 * outcome. Weekly merging is checked both through MergeWeeks and through the series, and the key
 * gate is checked as a background wait that ends on releases or by itself.
 */
#include "core/data/price_series.h"
#include "core/data/week_bars.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <thread>

namespace tickvane {
namespace {

using test::RecordingUiHost;
using test::ScopedEnv;

// A freshly built series has no bars and all indices at zero, so CurrentPrice has no bar to read
// and the test expects it to give 0.
TEST(PriceSeries, IsBuiltEmptyWithPhaseOneAndBarKindTwo)
{
    PriceSeries series;
    EXPECT_EQ(series.phase, 1);
    EXPECT_EQ(series.barKind, 2);
    EXPECT_EQ(series.current, 0);
    EXPECT_EQ(series.last, 0);
    EXPECT_EQ(series.first, 0);
    EXPECT_EQ(series.loadState.load(), PriceSeries::LoadState::Idle);
    EXPECT_TRUE(series.bars.empty());
    EXPECT_EQ(series.CurrentPrice(), 0.0f);
}

TEST(PriceSeries, CurrentPricePrefersTheRevealedOpenThenTheMidDayPrice)
{
    PriceSeries series;
    // Bars are {time, open, low, high, close, volume}. With current at 1 and no override set, the
    // price is bars[1].close, which is 13.
    series.bars = { { 100, 9, 8, 11, 10, 0 }, { 200, 12, 11, 14, 13, 0 } };
    series.current = 1;
    EXPECT_EQ(series.CurrentPrice(), 13.0f);
    // A non-zero midDayPrice takes over from the close.
    series.midDayPrice = 12.5f;
    EXPECT_EQ(series.CurrentPrice(), 12.5f);
    // Trading at the open: the close is loaded already, but "now" is the open.
    series.revealedOpen = 12.0f;
    // revealedOpen outranks midDayPrice (12 rather than 12.5), and zero counts as unset for both,
    // so clearing them one at a time falls back 12 → 12 → 13.
    EXPECT_EQ(series.CurrentPrice(), 12.0f);
    series.midDayPrice = 0;
    EXPECT_EQ(series.CurrentPrice(), 12.0f);
    series.revealedOpen = 0;
    EXPECT_EQ(series.CurrentPrice(), 13.0f);
}

TEST(PriceSeries, ResetClearsTheAccountAndAsksForARepaint)
{
    // The recording host counts repaint requests, which lets the test check that Reset asks for
    // exactly one.
    RecordingUiHost ui;
    PriceSeries series(&ui);
    // Reset is expected to copy options.startCash into both startingCash and cash, whatever cash
    // held before.
    series.options.startCash = 25000;
    series.trades = { TradeRecord {}, TradeRecord {} };
    series.stopPrice = 9.5f;
    series.stopHit = true;
    series.buyHoldPrice = 10;
    series.cash = 3;
    series.noDate = true;
    series.priceOnly = true;
    series.hasVolume = false;
    // Every field set above is expected back at its reset value: trades, stop and buy-and-hold
    // cleared, noDate and priceOnly false, hasVolume true.
    series.Reset();
    EXPECT_TRUE(series.trades.empty());
    EXPECT_EQ(series.stopPrice, 0.0f);
    EXPECT_FALSE(series.stopHit);
    EXPECT_EQ(series.buyHoldPrice, 0.0f);
    EXPECT_EQ(series.startingCash, 25000);
    EXPECT_EQ(series.cash, 25000);
    EXPECT_FALSE(series.noDate);
    EXPECT_FALSE(series.priceOnly);
    EXPECT_TRUE(series.hasVolume);
    EXPECT_EQ(ui.Repaints(), 1);
}

TEST(PriceSeries, LoadFileStoresTheRequestAndReturnsAtOnce)
{
    test::TempDir dir;
    // A minimal two-column file; dir.Write returns the path it created.
    const auto file = dir.Write("prices/IBM.csv", "Date,Close\n2012-03-05,1\n2012-03-20,2\n");
    RecordingUiHost ui;
    PriceSeries series(&ui);
    series.sectorName = "Tech";
    series.quiet = true;
    series.openPoint = 3;
    series.closePoint1 = 4;
    series.closePoint2 = 5;
    const DateValue start = ParseDate("2012-03-05");
    // The end lies 10 days and one hour after the start, and sessionDays is expected to be 10, so
    // the extra hour does not add a day.
    series.LoadFile(file.string(), start, start + 10 * 86400 + 3600);
    // Until the worker is done the UI sees a load in progress.
    EXPECT_TRUE(series.loadState.load() == PriceSeries::LoadState::LoadingFile
        || series.WaitForLoad(std::chrono::seconds(0)));
    // These fields are expected to be set before LoadFile returns. displayName is the file name
    // without its folder, and the sector, quiet flag and the three points are cleared.
    EXPECT_EQ(series.filePath, file.string());
    EXPECT_EQ(series.displayName, "IBM.csv");
    EXPECT_EQ(series.sectorName, "");
    EXPECT_FALSE(series.quiet);
    EXPECT_EQ(series.openPoint, 0.0f);
    EXPECT_EQ(series.closePoint1, 0.0f);
    EXPECT_EQ(series.closePoint2, 0.0f);
    EXPECT_EQ(series.sessionDays, 10);
    // The outcome reaches the series through tasks posted to the UI host. LoadSucceeded is
    // therefore read only after the worker is done and RunPosted has run those tasks.
    ASSERT_TRUE(series.WaitForLoad(std::chrono::seconds(30)));
    ui.RunPosted();
    EXPECT_TRUE(series.LoadSucceeded());

    // An explicit display name replaces the file name, and an end equal to the start gives zero
    // session days.
    series.LoadFile(file.string(), start, start, std::string("My prices"));
    ASSERT_TRUE(series.WaitForLoad(std::chrono::seconds(30)));
    ui.RunPosted();
    EXPECT_EQ(series.displayName, "My prices");
    EXPECT_EQ(series.sessionDays, 0);
}

TEST(PriceSeries, PriceDecimals)
{
    // A negative decimals means the count is worked out from the instrument kind and the tick
    // size, while zero or more is used as it stands.
    struct Case {
        int32_t decimals;
        bool futures;
        bool forex;
        float tickSize;
        int32_t expected;
    };
    // Stocks give 2 even with a 0.0001 tick. Futures ticks of 0.25 and 0.05 give 2, while 0.025
    // and 0.01 give 3. Forex follows the tick (0.0001 → 4, 0.001 → 3) unless decimals is set, as
    // the final 0 case shows.
    for (const Case& c : {
             Case { -1, false, false, 0.0001f, 2 },
             Case { 5, false, false, 0, 5 },
             Case { -1, true, false, 0.25f, 2 },
             Case { -1, true, false, 0.05f, 2 },
             Case { -1, true, false, 0.025f, 3 },
             Case { -1, true, false, 0.01f, 3 },
             Case { -1, false, true, 0.0001f, 4 },
             Case { -1, false, true, 0.001f, 3 },
             Case { 0, false, true, 0.0001f, 0 },
         }) {
        PriceSeries series;
        series.decimals = c.decimals;
        series.isFutures = c.futures;
        series.isForex = c.forex;
        series.tickSize = c.tickSize;
        // Streaming the inputs names the failing row, since every row runs under the same test.
        EXPECT_EQ(series.PriceDecimals(), c.expected) << c.decimals << " " << c.tickSize;
    }
}

TEST(PriceSeries, IsInDaySession)
{
    // The bars' times are built as local clock times from ParseDate plus hour offsets, so the zone
    // is fixed to make them the same on every machine.
    ScopedEnv zone("TZ", "America/Chicago");
    const DateValue day = ParseDate("2012-03-05");
    struct Case {
        int hour;
        int minute;
        int32_t start;
        int32_t end;
        bool inside;
    };
    // Session bounds are minutes after midnight and both ends are inside (8:30 and 15:15 in, 8:29
    // and 15:16 out). A start later than the end is read as wrapping past midnight.
    for (const Case& c : {
             Case { 8, 30, 8 * 60 + 30, 15 * 60 + 15, true },
             Case { 15, 15, 8 * 60 + 30, 15 * 60 + 15, true },
             Case { 15, 16, 8 * 60 + 30, 15 * 60 + 15, false },
             Case { 8, 29, 8 * 60 + 30, 15 * 60 + 15, false },
             // Across midnight: 17:00 to 16:00 next day.
             Case { 23, 0, 17 * 60, 16 * 60, true },
             Case { 3, 0, 17 * 60, 16 * 60, true },
             Case { 16, 30, 17 * 60, 16 * 60, false },
         }) {
        PriceSeries series;
        // A single bar, so whichever bar index the check reads, it is this one.
        series.bars = { { day + c.hour * 3600 + c.minute * 60, 1, 1, 1, 1, 0 } };
        series.daySessionStart = c.start;
        series.daySessionEnd = c.end;
        EXPECT_EQ(series.IsInDaySession(), c.inside) << c.hour << ":" << c.minute;
    }
}

class WeekBarsTest : public testing::Test {
protected:
    // All week boundaries are local-time Sundays in New York, and the bars below cross that zone's
    // spring clock change.
    ScopedEnv zone { "TZ", "America/New_York" };
    // 2012-03-04 is a Sunday.
    DateValue sunday = ParseDate("2012-03-04");
    PriceBar Bar(int dayOffset, float low, float high, float close, int volume = 1)
    {
        // Adding two hours and then formatting and reparsing the date snaps the time to local
        // midnight of the intended day. The bar therefore sits at 18:00 local on both sides of the
        // clock change, and its open equals its close.
        return { ParseDate(FormatDate(sunday + dayOffset * 86400 + 7200, 2)) + 18 * 3600, close, low, high,
            close, volume };
    }
};

TEST_F(WeekBarsTest, MergesSundayToSaturday)
{
    // Week one holds offsets 0, 1, 2 and 5 and should give open 11 (first bar), low 9, high 15 and
    // close 13 (last bar). Its volume is 7, the first bar's volume, not the sum of 10. The Friday
    // before the first Sunday and the unfinished last week are dropped.
    const std::vector<PriceBar> bars {
        Bar(-2, 1, 99, 50), // before the first Sunday: in no week
        Bar(0, 10, 12, 11, 7), Bar(1, 9, 13, 12), Bar(2, 11, 15, 14), Bar(5, 10, 14, 13),
        Bar(7, 20, 22, 21, 8), Bar(8, 19, 25, 24), // across the change to daylight-saving time
        Bar(14, 30, 31, 30), Bar(15, 1, 100, 50), // the week in progress at the end is left out
    };
    const std::vector<PriceBar> weeks = MergeWeeks(bars);
    ASSERT_EQ(weeks.size(), 2u);
    EXPECT_EQ(weeks[0], (PriceBar { bars[1].time, 11, 9, 15, 13, 7 }));
    EXPECT_EQ(weeks[1], (PriceBar { bars[5].time, 21, 19, 25, 24, 8 }));

    PriceSeries series;
    series.bars = bars;
    // BuildWeekBars is expected to store exactly what MergeWeeks returns for the same bars.
    series.BuildWeekBars();
    EXPECT_EQ(series.weekBars, weeks);
}

TEST_F(WeekBarsTest, ASeriesWhoseOnlySundayIsItsLastBarHasNoWeeks)
{
    // Bars before the first Sunday are dropped, and a week that opens on the last bar never
    // completes, so nothing is left. An empty input also yields no weeks.
    EXPECT_TRUE(MergeWeeks({ Bar(-3, 1, 2, 1), Bar(-2, 1, 2, 1), Bar(0, 1, 2, 1) }).empty());
    EXPECT_TRUE(MergeWeeks({}).empty());
}

TEST(KeyGate, RunsUntilTheKeyIsReleasedTwiceOrTimesOut)
{
    PriceSeries series;
    // The gate starts idle, and a release while it is idle must not be stored for a later start.
    EXPECT_FALSE(series.KeyGateRunning());
    series.SignalKeyReleased(); // ignored while the gate is not running
    series.StartKeyGate();
    EXPECT_TRUE(series.KeyGateRunning());
    series.StartKeyGate(); // a second start while running changes nothing
    // Two releases end both waits; bounded wait for the worker to notice.
    series.SignalKeyReleased();
    // The predicate signals again on every poll, so a release reaches the worker in whichever of
    // its two waits it is in, and the loop ends as soon as the gate stops.
    EXPECT_TRUE(test::WaitUntil([&] {
        series.SignalKeyReleased();
        return !series.KeyGateRunning();
    }));

    // Without a release the gate opens by itself after both waits.
    series.StartKeyGate();
    EXPECT_TRUE(series.KeyGateRunning());
    // This passes only if both of the gate's own timed waits end within WaitUntil's limit.
    EXPECT_TRUE(test::WaitUntil([&] { return !series.KeyGateRunning(); }));
}

} // namespace
} // namespace tickvane
