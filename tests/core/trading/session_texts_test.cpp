/*
 * Pins the short texts shown around a session: the time left, the gain and its tone, the contract
 * count, whether the score shows buy-and-hold, and the start line. Most tests are parameterized
 * tables whose name field also names the generated test. The fixture-based ones load bars through
 * TradingTest and set series flags by hand before calling the text function.
 */
#include "core/trading/session_texts.h"
#include "trading_setup.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::Bar;
using test::DailyCloses;
using test::TradingTest;

struct TimeLeftCase {
    const char* name;
    int32_t secondsLeft; // -1: daily data
    const char* text;
};

class TimeLeftTest : public TradingTest, public ::testing::WithParamInterface<TimeLeftCase> { };

TEST_P(TimeLeftTest, CountsWhatIsLeft)
{
    const TimeLeftCase& c = GetParam();
    if (c.secondsLeft < 0) {
        Load(DailyCloses({ 1, 2, 3, 4, 5, 6 }), 1);
    } else {
        // Two bars share one time, and moving the second by secondsLeft sets what is left. Up to
        // and including 86400 seconds the text is in minutes (86400 / 60 = 1440). Beyond that it
        // is in whole days, so 86401 and 90000 both read 1 day.
        Load({ Bar("2012-03-05 09:30", 1, 1, 1, 1), Bar("2012-03-05 09:30", 1, 1, 1, 1) }, 0);
        series.bars[1].time += c.secondsLeft;
        series.hasTime = true;
    }
    EXPECT_EQ(TimeLeftText(series), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeLeftTest,
    ::testing::Values(TimeLeftCase { "Daily", -1, "4 trading days left" },
        TimeLeftCase { "OneHour", 3600, "60 minutes left" },
        TimeLeftCase { "ExactlyOneDay", 86400, "1440 minutes left" },
        TimeLeftCase { "OneSecondMore", 86401, "1 days left" },
        TimeLeftCase { "Longer", 90000, "1 days left" }, TimeLeftCase { "Nothing", 0, "0 minutes left" }),
    [](const auto& info) { return info.param.name; });

struct ScoreCase {
    const char* name;
    double gain;
    ScoreTone tone;
    const char* text;
};

class ScoreTextTest : public ::testing::TestWithParam<ScoreCase> { };

TEST_P(ScoreTextTest, ShowsTheGainAndItsTone)
{
    const ScoreCase& c = GetParam();
    EXPECT_EQ(GainTone(c.gain), c.tone);
    EXPECT_EQ(GainText(c.gain), c.text);
}

// A gain whose size is at most 0.005 is Even and prints 0.00% with no minus sign, the 0.005 edge
// included. −0.006 and 0.0051 fall outside that band and round to two decimals, as 12.345 rounds
// to 12.35%.
INSTANTIATE_TEST_SUITE_P(Cases, ScoreTextTest,
    ::testing::Values(ScoreCase { "Zero", 0, ScoreTone::Even, "0.00%" },
        ScoreCase { "SmallGainIsEven", 0.004, ScoreTone::Even, "0.00%" },
        ScoreCase { "SmallLossIsEvenWithoutMinus", -0.004, ScoreTone::Even, "0.00%" },
        ScoreCase { "EdgeOfEven", 0.005, ScoreTone::Even, "0.00%" },
        ScoreCase { "LossJustBeyond", -0.006, ScoreTone::Loss, "-0.01%" },
        ScoreCase { "GainJustBeyond", 0.0051, ScoreTone::Gain, "0.01%" },
        ScoreCase { "Gain", 12.345, ScoreTone::Gain, "12.35%" },
        ScoreCase { "Loss", -100, ScoreTone::Loss, "-100.00%" }),
    [](const auto& info) { return info.param.name; });

TEST(ScoreTexts, BuyAndHoldIsEvenOnlyAtZero)
{
    // Unlike GainTone, buy-and-hold has no band around zero: any non-zero value, even 0.001, takes
    // the gain or loss tone.
    EXPECT_EQ(BuyAndHoldTone(0), ScoreTone::Even);
    EXPECT_EQ(BuyAndHoldTone(0.001), ScoreTone::Gain);
    EXPECT_EQ(BuyAndHoldTone(-0.001), ScoreTone::Loss);
}

TEST(ScoreTexts, ContractsNameTheSide)
{
    EXPECT_EQ(ContractsText(0), "0");
    EXPECT_EQ(ContractsText(3), "3 (long)");
    EXPECT_EQ(ContractsText(-2), "2 (short)");
    // The short side prints the size without its sign. INT32_MIN still gives 2147483648, so the
    // magnitude is taken without overflowing a 32-bit int.
    EXPECT_EQ(ContractsText(INT32_MIN), "2147483648 (short)");
}

TEST_F(TradingTest, TheScoreShowsBuyAndHoldOnlyForDailyStocks)
{
    // Buy-and-hold shows only when the setting is on and the data is daily, not futures and not
    // forex. Each flag is reset before the next is set, so one flag is tried at a time.
    Load(DailyCloses({ 1, 2 }), 0);
    EXPECT_TRUE(ScoreShowsBuyAndHold(series, true));
    EXPECT_FALSE(ScoreShowsBuyAndHold(series, false));
    series.hasTime = true;
    EXPECT_FALSE(ScoreShowsBuyAndHold(series, true));
    series.hasTime = false;
    series.isFutures = true;
    EXPECT_FALSE(ScoreShowsBuyAndHold(series, true));
    series.isFutures = false;
    series.isForex = true;
    EXPECT_FALSE(ScoreShowsBuyAndHold(series, true));
}

struct StartLineCase {
    const char* name;
    bool mystery;
    int32_t sectorIndex;
    bool import;
    bool futures;
    bool forex;
    bool intraday;
    const char* line;
};

class StartLineTest : public TradingTest, public ::testing::WithParamInterface<StartLineCase> { };

TEST_P(StartLineTest, DescribesTheSession)
{
    const StartLineCase& c = GetParam();
    Load(DailyCloses({ 1, 2 }), 0);
    series.symbol = "XYZ";
    series.sectorName = "Energy";
    series.filePath = "/home/u/es.txt";
    series.displayName = "ES-2012";
    series.startTime = ParseDate("2012-03-05");
    series.sessionDays = 6;
    series.quiet = c.mystery;
    series.sectorIndex = c.sectorIndex;
    series.isImport = c.import;
    series.isFutures = c.futures;
    series.isForex = c.forex;
    series.hasTime = c.intraday;
    EXPECT_EQ(SessionStartLine(series), c.line);
}

// Mystery lines use the sector name, or Rand Sect for sector index −1, and spell Months with a
// capital. An import shows the file path, before the start for daily data and after it for
// intraday, plus a futures flag of 1 or 0. Forex and futures lines show the display name. In
// ImportedDailyFile the import flag wins over futures.
INSTANTIATE_TEST_SUITE_P(Cases, StartLineTest,
    ::testing::Values(StartLineCase { "Stock", false, 0, false, false, false, false,
                          "Trade: XYZ start=2012-03-05 months=6" },
        StartLineCase { "MysteryFromASector", true, 3, false, false, false, false,
            "Trade Mystery: XYZ (Energy) start=2012-03-05 Months=6" },
        StartLineCase { "MysteryFromARandomSector", true, -1, false, false, false, false,
            "Trade Mystery: XYZ (Rand Sect) start=2012-03-05 Months=6" },
        StartLineCase { "ImportedDailyFile", false, 0, true, true, false, false,
            "Import daily file: /home/u/es.txt start=2012-03-05 futures=1" },
        StartLineCase { "ImportedIntradayFile", false, 0, true, false, false, true,
            "Import intraday: start=2012-03-05 /home/u/es.txt futures=0" },
        StartLineCase {
            "ForexDaily", false, 0, false, false, true, false, "Forex daily file: ES-2012 start=2012-03-05" },
        StartLineCase {
            "ForexIntraday", false, 0, false, false, true, true, "Forex intraday: start=2012-03-05 ES-2012" },
        StartLineCase { "FuturesDaily", false, 0, false, true, false, false,
            "Futures daily file: ES-2012 start=2012-03-05" },
        StartLineCase { "FuturesIntraday", false, 0, false, true, false, true,
            "Futures intraday: start=2012-03-05 ES-2012" }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tickvane
