/*
 * Checks the DecisionLog a session keeps when decisions are saved. Session steps add rows per bar,
 * and Buy and Sell set the decision on the current bar's row. Direct calls cover open rows,
 * mid-day rows and gain columns. The file tests cover the tab-separated layout written by
 * WriteDecisions, how names are cleaned for FileName, and silent skipping of a folder that cannot
 * be written.
 */
#include "core/trading/decision_log.h"
#include "core/util/text.h"
#include "trading_setup.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::Bar;
using test::DailyCloses;
using test::SessionTest;
using test::TempDir;
using test::TradingTest;

// One Close row for each bar reached; after a single Step the current bar is index 1, with one bar
// still ahead (daysLeft 1).
TEST_F(SessionTest, RowsFollowTheStepsAndTheDecisions)
{
    settings.saveDecisions = 1;
    Begin({ Bar("2012-03-05", 50, 50, 50, 50), Bar("2012-03-06", 50, 52, 49, 51),
              Bar("2012-03-07", 51, 51, 51, 51) },
        0);
    session.Step();
    session.Account().Buy(51);
    session.Account().Sell(51.5f); // the same bar: the row keeps the last decision
    const auto& rows = settings.decisions.Rows();
    ASSERT_EQ(rows.size(), 2u);
    const DecisionRow& row = rows[1];
    EXPECT_EQ(row.barIndex, 1);
    EXPECT_EQ(row.dateText, "2012-03-06");
    EXPECT_EQ(row.daysLeft, 1);
    EXPECT_EQ(row.kind, "Close");
    EXPECT_EQ(row.alertText, "");
    EXPECT_FLOAT_EQ(row.open, 50);
    EXPECT_FLOAT_EQ(row.high, 52);
    EXPECT_FLOAT_EQ(row.low, 49);
    EXPECT_FLOAT_EQ(row.close, 51);
    // Change is against the previous close: (51 - 50) / 50 = 0.02.
    EXPECT_FLOAT_EQ(row.change, 0.02f);
    EXPECT_EQ(row.decision, "Sell");
    EXPECT_EQ(rows[0].decision, "");
}

// saveDecisions is left at its default here, so nothing is recorded and no file appears.
TEST_F(SessionTest, NothingIsKeptWithTheSettingOff)
{
    Begin(DailyCloses({ 50, 51 }), 0);
    session.Step();
    session.Account().Buy(51);
    EXPECT_TRUE(settings.decisions.Rows().empty());
    EXPECT_FALSE(session.WriteDecisions(dir.Path()).has_value());
    EXPECT_FALSE(std::filesystem::exists(dir / "Anonymous-.decisions"));
}

// Intraday rows are still collected (two here), but WriteDecisions returns nothing and creates no
// file.
TEST_F(SessionTest, IntradayRowsAreKeptButNotWritten)
{
    settings.saveDecisions = 1;
    Load(test::BarsAt({ "2012-03-05 09:30", "2012-03-05 09:35" }), 0);
    series.hasTime = true;
    series.symbol = "ES";
    session.BeginSession();
    session.Step();
    EXPECT_EQ(settings.decisions.Rows().size(), 2u);
    EXPECT_FALSE(session.WriteDecisions(dir.Path()).has_value());
    EXPECT_FALSE(std::filesystem::exists(dir / "Anonymous-ES.decisions"));
}

TEST_F(TradingTest, OpenAndMidDayRowsCarryTheirPrices)
{
    // Current bar is index 1, whose open of 101 is 1% over the previous close of 100.
    Load({ Bar("2012-03-05", 100, 100, 100, 100), Bar("2012-03-06", 101, 110, 95, 104) }, 1);
    DecisionLog log;
    log.AddOpenRow(series, "The stock opened up 1.00% today.");
    log.AddMidDayRow(series, "Stock dropped more than 4.00% today.", 96);
    log.AddMidDayRow(series, "", 105);
    ASSERT_EQ(log.Rows().size(), 3u);
    const DecisionRow& open = log.Rows()[0];
    EXPECT_EQ(open.kind, "Open");
    EXPECT_FLOAT_EQ(open.open, 101);
    // An Open row carries only the open and its change; high, low and close stay 0.
    EXPECT_EQ(open.high, 0);
    EXPECT_EQ(open.low, 0);
    EXPECT_EQ(open.close, 0);
    EXPECT_FLOAT_EQ(open.change, 0.01f);
    const DecisionRow& below = log.Rows()[1];
    // A mid-day row's high and low are the larger and smaller of the open and the mid-day price.
    // At 96 that gives 101 and 96; at 105 it gives 105 and 101.
    EXPECT_FLOAT_EQ(below.high, 101);
    EXPECT_FLOAT_EQ(below.low, 96);
    EXPECT_FLOAT_EQ(below.close, 96);
    EXPECT_FLOAT_EQ(below.change, -0.04f);
    const DecisionRow& above = log.Rows()[2];
    EXPECT_FLOAT_EQ(above.high, 105);
    EXPECT_FLOAT_EQ(above.low, 101);

    // A decision on another bar finds no row of its own.
    series.current = 0;
    // Every row belongs to bar 1, so with bar 0 current no row matches and no decision is set.
    log.SetDecision(series, "Buy");
    for (const DecisionRow& row : log.Rows())
        EXPECT_EQ(row.decision, "");
}

TEST_F(TradingTest, GainCountsOnlyStockPositions)
{
    Load(DailyCloses({ 100, 110 }), 1, 10000);
    // 50 shares bought at 100 are worth 5,500 at the close of 110.
    series.trades.push_back({ series.bars[0].time, 0, 1, 1, 100, 0, 50, 0 });
    series.cash = 5000;
    series.buyHoldPrice = 100;
    DecisionLog log;
    log.AddCloseRow(series);
    EXPECT_FLOAT_EQ(log.Rows()[0].gainPercent, 5); // 5,000 + 5,500 against 10,000
    EXPECT_FLOAT_EQ(log.Rows()[0].buyHoldPercent, 10);
    series.isFutures = true;
    log.AddCloseRow(series);
    // For futures the position is not counted, so only the 5,000 cash against 10,000 is left:
    // -50%.
    EXPECT_FLOAT_EQ(log.Rows()[1].gainPercent, -50);
}

// With twicePerDay, the first Step reveals the open of 2012-03-06. The Buy lands on that Open row,
// and the second Step adds the Close row.
TEST_F(SessionTest, TheFileHasTwelveFieldsUnderElevenNames)
{
    settings.saveDecisions = 1;
    settings.alias = "Ann";
    series.symbol = "MSFT";
    settings.twicePerDay = 1;
    Begin({ Bar("2012-03-05", 50, 50, 50, 50), Bar("2012-03-06", 50, 52, 49, 51) }, 0);
    session.Step();
    session.Account().Buy(series.CurrentPrice());
    session.Step();
    const auto path = session.WriteDecisions(dir.Path());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, dir / "Ann-MSFT.decisions");
    const auto lines = ReadTextLines(*path, 1000);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 4u);
    EXPECT_EQ((*lines)[0], "Date\tDays Left\tTime\tAlert\tOpen\tLow\tHigh\tClose\tChg\tBuy & Hold\tDecision");
    EXPECT_EQ((*lines)[1], "2012-03-05\t1\tClose\t\t50.00\t50.00\t50.00\t50.00\t0.00\t0.00\t0.00\t");
    EXPECT_EQ((*lines)[2], "2012-03-06\t0\tOpen\t\t50.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\tBuy");
    EXPECT_EQ((*lines)[3], "2012-03-06\t0\tClose\t\t50.00\t49.00\t52.00\t51.00\t0.02\t2.00\t2.00\t");
    // Each data row has one tab-separated field more than the header names.
    for (size_t i = 1; i < lines->size(); ++i)
        EXPECT_EQ(SplitFields((*lines)[i], '\t').size(), 12u) << (*lines)[i];
    EXPECT_EQ(SplitFields((*lines)[0], '\t').size(), 11u);
}

struct FileNameCase {
    const char* name;
    std::string alias;
    std::string instrument;
    std::string fileName;
};

class DecisionFileNameTest : public ::testing::TestWithParam<FileNameCase> { };

// Path separators, reserved characters and control characters each become '_'. Dots, spaces,
// non-ASCII letters, '@' and '#' are kept, and alias and instrument are joined by '-'.
TEST_P(DecisionFileNameTest, ReplacesWhatCannotStandInAName)
{
    EXPECT_EQ(DecisionLog::FileName(GetParam().alias, GetParam().instrument), GetParam().fileName);
}

// The control-character alias is built with an explicit length of 6 so the embedded NUL is
// included; tab, newline and NUL each give one '_'.
INSTANTIATE_TEST_SUITE_P(Cases, DecisionFileNameTest,
    ::testing::Values(FileNameCase { "Plain", "Anonymous", "MSFT", "Anonymous-MSFT.decisions" },
        FileNameCase { "Separators", "a/b\\c", "../x", "a_b_c-.._x.decisions" },
        FileNameCase { "WindowsReserved", "<Ann>", "EUR:USD|?*\"", "_Ann_-EUR_USD____.decisions" },
        FileNameCase { "ControlCharacters", std::string("A\tB\n\0C", 6), "ES", "A_B__C-ES.decisions" },
        FileNameCase { "KeepsSpacesAndUnicode", "Zoë K", "@ES#", "Zoë K-@ES#.decisions" }),
    [](const auto& info) { return info.param.name; });

TEST(DecisionFileTest, AFolderThatCannotBeWrittenIsSkippedQuietly)
{
    TempDir dir;
    DecisionLog log;
    // A missing folder makes the write return no path rather than throw.
    EXPECT_FALSE(log.WriteDecisionFile(dir / "missing" / "folder", "Ann", "MSFT").has_value());
}

} // namespace
} // namespace tickvane
