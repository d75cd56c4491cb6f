/*
 * Tests FuturesList, which reads the contract list: ParseLine turns one tab-separated line into a
 * FuturesContract and gives defaults to missing or malformed fields, ParseMargin reads a money
 * amount, and Load reads a whole file. Load skips the heading and blank lines, drops contracts on
 * starred exchanges and, for the intra-day kind, those without intra-day dates. It collects the
 * distinct exchanges in the order they are first seen and refuses codes that cannot be used in a
 * file name, writing a line to the optional log. The list shipped with the sources is checked for
 * the same rules.
 */
#include "core/data/futures_list.h"
#include "core/util/dates.h"
#include "core/util/debug_log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Thirteen tab-separated column names; in the log the heading counts as the first line of the
// file.
constexpr const char* Heading
    = "Symbol\tName\tExchange\tOvernight\tIntraday\tTick Size\tTick Value\tDaily First\t"
      "Daily Last\tIntraday First\tIntraday Last\tStart\tEnd\n";

TEST(FuturesList, ReadsEveryFieldOfAFullLine)
{
    // TZ is set because ParseDate depends on the time zone, and the expected dates are parsed
    // under the same zone.
    ScopedEnv tz("TZ", "America/New_York");
    const FuturesContract c = FuturesList::ParseLine("@CL\tCrude "
                                                     "Oil\tNYMEX\t$6,500\t$1,625\t0.01\t10.00\t2005-01-"
                                                     "03\t2026-11-30\t2026-06-01\t2026-11-27\t9:00\t14:30");
    EXPECT_EQ(c.code, "@CL");
    EXPECT_EQ(c.name, "Crude Oil");
    EXPECT_EQ(c.exchange, "NYMEX");
    EXPECT_DOUBLE_EQ(c.overnightMargin, 6500);
    EXPECT_DOUBLE_EQ(c.intradayMargin, 1625);
    EXPECT_DOUBLE_EQ(c.tickSize, 0.01);
    EXPECT_DOUBLE_EQ(c.tickValue, 10.0);
    EXPECT_EQ(c.dailyFirst, ParseDate("2005-01-03"));
    EXPECT_EQ(c.dailyLast, ParseDate("2026-11-30"));
    EXPECT_EQ(c.intradayFirst, ParseDate("2026-06-01"));
    EXPECT_EQ(c.intradayLast, ParseDate("2026-11-27"));
    EXPECT_NE(c.dailyFirst, 0);
    // Session times are minutes after midnight: 9:00 is 540 and 14:30 is 870.
    EXPECT_EQ(c.sessionStart, 540);
    EXPECT_EQ(c.sessionEnd, 870);
    EXPECT_FALSE(c.IsForex());
}

TEST(FuturesList, AFiveFieldLineGetsTheDefaults)
{
    // With five fields the tick size is 0.25 and the tick value 12.5, every date is 0, and the
    // session runs from 570 (9:30) to 960 (16:00).
    const FuturesContract c = FuturesList::ParseLine("@ZO\tOats\tCBOT\t$1,500\t$375");
    EXPECT_DOUBLE_EQ(c.tickSize, 0.25);
    EXPECT_DOUBLE_EQ(c.tickValue, 12.5);
    EXPECT_EQ(c.dailyFirst, 0);
    EXPECT_EQ(c.dailyLast, 0);
    EXPECT_EQ(c.intradayFirst, 0);
    EXPECT_EQ(c.intradayLast, 0);
    EXPECT_EQ(c.sessionStart, 570);
    EXPECT_EQ(c.sessionEnd, 960);
}

struct MarginCase {
    const char* name;
    const char* text;
    double expected;
};

class FuturesMargin : public ::testing::TestWithParam<MarginCase> { };

TEST_P(FuturesMargin, StripsCurrencySignsAndThousandsSeparators)
{
    EXPECT_DOUBLE_EQ(FuturesList::ParseMargin(GetParam().text), GetParam().expected);
}

// A leading currency sign, whether a single byte or a multi-byte UTF-8 sequence, and thousands
// commas are dropped, while a decimal part is kept; empty text and words give 0.
INSTANTIATE_TEST_SUITE_P(Cases, FuturesMargin,
    ::testing::Values(MarginCase { "Dollars", "$12,650", 12650 }, MarginCase { "Plain", "2000", 2000 },
        MarginCase { "PoundByte",
            "\xA3"
            "1,000",
            1000 },
        MarginCase { "EuroByte",
            "\x80"
            "2,500.50",
            2500.5 },
        MarginCase { "PoundUtf8",
            "\xC2\xA3"
            "750",
            750 },
        MarginCase { "EuroUtf8",
            "\xE2\x82\xAC"
            "1,200",
            1200 },
        MarginCase { "Empty", "", 0 }, MarginCase { "Words", "n/a", 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FuturesList, ATimeThatIsNotHoursAndMinutesKeepsItsDefault)
{
    // "930" has no colon and "16:00:00" has seconds, so both times keep their defaults; the empty
    // date fields do not stop the tick size from being read.
    const FuturesContract c = FuturesList::ParseLine("@X\tX\tCME\t1\t1\t0.5\t5\t\t\t\t\t930\t16:00:00");
    EXPECT_EQ(c.sessionStart, 570);
    EXPECT_EQ(c.sessionEnd, 960);
    EXPECT_DOUBLE_EQ(c.tickSize, 0.5);
    // Hours no session has, and minutes past an hour: a huge number could not even be counted.
    const FuturesContract odd = FuturesList::ParseLine("@X\tX\tCME\t1\t1\t0.5\t5\t\t\t\t\t99999999999999999999:00\t9:75");
    EXPECT_EQ(odd.sessionStart, 570);
    EXPECT_EQ(odd.sessionEnd, 960);
    // Only the end is checked here: 18:30 is read as 1110 minutes.
    EXPECT_EQ(FuturesList::ParseLine("@X\tX\tCME\t1\t1\t0.5\t5\t\t\t\t\t-3:00\t18:30").sessionEnd, 1'110);
}

// The file holds a contract on a starred exchange, a five-field line on a starred exchange, a
// blank line, a five-field contract without intra-day dates, a currency pair, and two full
// contracts.
class FuturesListFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("futureslist.txt",
            std::string(Heading)
                + "@ES\tE-mini "
                  "S&P\tCME\t$22,500\t$5,625\t0.25\t12.50\t2005-01-03\t2026-11-30\t2026-06-01\t2026-11-27\t9:"
                  "30\t16:15\n"
                + "@MES\tMicro\t*CME\t$2,250\t$562\t0.25\t1.25\t2005-01-03\t2026-11-30\t2026-06-01\t2026-11-"
                  "27\t9:30\t16:15\n"
                + "@HID\tHidden alone\t*HIDDEN\t$1\t$1\n" + "\n" + "@ZO\tOats\tCBOT\t$1,500\t$375\n"
                + "@EURUSD\tEuro\tForex\t$2,000\t$2,000\t0.0001\t10\t2005-01-03\t2026-11-30\t2026-06-"
                  "01\t2026-11-27\t0:00\t23:59\n"
                + "@GC\tGold\tCOMEX\t$10,000\t$2,500\t0.10\t10\t2005-01-03\t2026-11-30\t2026-06-01\t2026-11-"
                  "27\t8:20\t13:30\n");
    }
    TempDir dir;
};

// The two starred lines and the blank line are dropped, and CME appears once in the exchanges even
// though two lines name it.
TEST_F(FuturesListFile, DailyKindKeepsEveryVisibleLineAndTheDistinctExchanges)
{
    const FuturesList list = FuturesList::Load(dir / "futureslist.txt", FuturesKind::Daily);
    ASSERT_EQ(list.contracts.size(), 4u);
    EXPECT_EQ(list.contracts[0].code, "@ES");
    EXPECT_EQ(list.contracts[1].code, "@ZO");
    EXPECT_TRUE(list.contracts[2].IsForex());
    EXPECT_EQ(list.exchanges, (std::vector<std::string> { "CME", "CBOT", "Forex", "COMEX" }));
}

// @ZO has no intra-day first date, so it is dropped, and CBOT, which only @ZO used, leaves the
// exchanges with it.
TEST_F(FuturesListFile, IntradayKindDropsContractsWithoutIntradayData)
{
    const FuturesList list = FuturesList::Load(dir / "futureslist.txt", FuturesKind::Intraday);
    ASSERT_EQ(list.contracts.size(), 3u);
    for (const auto& c : list.contracts)
        EXPECT_NE(c.code, "@ZO");
    EXPECT_EQ(list.exchanges, (std::vector<std::string> { "CME", "Forex", "COMEX" }));
}

// A missing file is not an error; both lists simply stay empty.
TEST(FuturesList, AMissingFileGivesEmptyLists)
{
    TempDir dir;
    const FuturesList list = FuturesList::Load(dir / "futureslist.txt", FuturesKind::Daily);
    EXPECT_TRUE(list.contracts.empty());
    EXPECT_TRUE(list.exchanges.empty());
}

TEST(FuturesList, TheShippedListLoads)
{
    ScopedEnv tz("TZ", "America/New_York");
    // TICKVANE_SOURCE_DIR comes from the build and points at the source tree holding the shipped
    // list.
    const auto file = std::filesystem::path(TICKVANE_SOURCE_DIR) / "resources/data/futureslist.txt";
    const FuturesList daily = FuturesList::Load(file, FuturesKind::Daily);
    const FuturesList intraday = FuturesList::Load(file, FuturesKind::Intraday);
    EXPECT_GE(daily.contracts.size(), 18u);
    int forex = 0;
    for (const auto& c : daily.contracts) {
        EXPECT_TRUE(c.code.starts_with("@")) << c.code;
        EXPECT_GT(c.tickSize, 0) << c.code;
        EXPECT_GT(c.tickValue, 0) << c.code;
        EXPECT_FALSE(c.exchange.starts_with("*")) << c.code;
        forex += c.IsForex();
    }
    EXPECT_GE(forex, 6);
    // Some contracts in the shipped list have no intra-day data, so the intra-day list must be
    // strictly shorter.
    EXPECT_LT(intraday.contracts.size(), daily.contracts.size());
    for (const auto& c : intraday.contracts)
        EXPECT_LT(c.intradayFirst, c.intradayLast) << c.code;
}

TEST(FuturesList, CodesThatAreNotSafeInAFileNameAreRefusedWithALogLine)
{
    TempDir dir;
    // Path steps, slashes, a space, a drive with a backslash, percent escapes and a control byte
    // are all refused.
    const std::vector<std::string> refused { "../../etc/x", "A/B", "..", "@E S", "C:\\x", "%2e%2e", "A\x01" };
    std::string text = std::string(Heading) + "@ES.N_1-x\tGood\tCME\t$1\t$1\n";
    for (const std::string& code : refused)
        text += code + "\tBad\tCME\t$1\t$1\n";
    // A line with an empty code is refused as well and also writes a log line.
    text += "\tNo code\tCME\t$1\t$1\n";
    dir.Write("futureslist.txt", text);
    DebugLog log;
    ASSERT_TRUE(log.Open(dir / "Debug.txt"));
    const FuturesList list = FuturesList::Load(dir / "futureslist.txt", FuturesKind::Daily, &log);
    ASSERT_EQ(list.contracts.size(), 1u);
    EXPECT_EQ(list.contracts[0].code, "@ES.N_1-x");
    log.Close();
    const std::string written = TempDir::Read(dir / "Debug.txt");
    EXPECT_NE(written.find("refused the contract code \"../../etc/x\" on line 3"), std::string::npos)
        << written;
    // The control byte is written to the log as '?'.
    EXPECT_NE(written.find("refused the contract code \"A?\""), std::string::npos) << written;
    // Expects one log line for each refused code, one for the empty code, and one more.
    EXPECT_EQ(
        std::count(written.begin(), written.end(), '\n'), static_cast<std::ptrdiff_t>(refused.size() + 2));
    // "a1" passes, so a safe code need not start with '@'; dots, underscores and hyphens are
    // allowed.
    for (const char* good : { "@ES", "ES-2024.12", "EUR_USD", "a1" })
        EXPECT_TRUE(IsSafeContractCode(good)) << good;
}

} // namespace
} // namespace tickvane
