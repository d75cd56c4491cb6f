#include "core/trading/session_texts.h"
#include "trading_setup.h"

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
