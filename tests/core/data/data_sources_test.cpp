/*
 * Tests the helpers that build download addresses and cache paths for the quote service and the
 * service host, split a ticker entry into ticker and company to title a session, and judge a
 * history reply before it is parsed. Hosts builds the configuration these helpers read: a fixed
 * service host and an optional quote-service host and key. The intra-day futures case sets TZ so
 * that its dates and the day numbers in its path are fixed.
 */
#include "core/data/data_sources.h"
#include "core/util/config.h"
#include "core/util/dates.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

// With the default empty strings the quote service counts as not configured.
Config Hosts(std::string quoteHost = "", std::string quoteKey = "")
{
    Config config;
    config.serviceHost = "127.0.0.1:8470";
    config.quoteHost = std::move(quoteHost);
    config.quoteKey = std::move(quoteKey);
    return config;
}

TEST(DataSources, TheQuoteServiceIsSkippedUntilHostAndKeyAreConfigured)
{
    // An address is built only when both the quote host and the key are set; either one alone
    // gives none.
    EXPECT_EQ(QuoteServiceUrl(Hosts(), "IBM"), std::nullopt);
    EXPECT_EQ(QuoteServiceUrl(Hosts("quotes.invalid"), "IBM"), std::nullopt);
    EXPECT_EQ(QuoteServiceUrl(Hosts("", "ABCDEFGH12345678"), "IBM"), std::nullopt);
    EXPECT_EQ(QuoteServiceUrl(Hosts("quotes.invalid", "ABCDEFGH12345678"), "IBM"),
        "https://quotes.invalid/query?function=TIME_SERIES_DAILY_ADJUSTED&symbol=IBM&apikey=ABCDEFGH12345678"
        "&datatype=csv&outputsize=full");
}

TEST(DataSources, ATickerCannotAddQueryKeysOfItsOwn)
{
    // The ticker is percent-encoded with lower-case hex, so '&' becomes %26 and '=' becomes %3d
    // and cannot start a new query key; '.' stays as it is, and '^' becomes %5e.
    EXPECT_EQ(QuoteServiceUrl(Hosts("q.invalid", "K"), "A&apikey=X"),
        "https://q.invalid/query?function=TIME_SERIES_DAILY_ADJUSTED&symbol=A%26apikey%3dX&apikey=K"
        "&datatype=csv&outputsize=full");
    EXPECT_EQ(ServiceHistoryUrl(Hosts(), "BRK.B"), "http://127.0.0.1:8470/GetData?s=BRK.B");
    EXPECT_EQ(ServiceHistoryUrl(Hosts(), "^DJI&s=X"), "http://127.0.0.1:8470/GetData?s=%5eDJI%26s%3dX");
}

TEST(DataSources, FuturesFilesComeFromTheServiceHost)
{
    const FuturesDownload daily = FuturesDailyDownload(Hosts(), "@ES");
    EXPECT_EQ(daily.url, "http://127.0.0.1:8470/data/futures/@ES-daily.txt");
    EXPECT_EQ(daily.path, "data/futures/@ES-daily.txt");

    test::ScopedEnv tz("TZ", "America/New_York");
    const DateValue first = ParseDate("2026-07-01");
    const DateValue last = ParseDate("2026-07-10");
    // The cache path uses the DateValue numbers of the first and last days, while the address uses
    // formatted dates.
    const FuturesDownload intraday = FuturesIntradayDownload(Hosts(), "@ES", first, last);
    // 25 days of history before the session's first day.
    EXPECT_EQ(intraday.url,
        "http://127.0.0.1:8470/tc?action=GlintGetIntraday&name=@ES&startDate=2026-06-06&endDate=2026-07-10");
    EXPECT_EQ(intraday.path,
        "cache/data/futures/@ES-" + std::to_string(first) + "-" + std::to_string(last) + ".raw");
}

struct TitleCase {
    const char* name;
    const char* entry;
    Mystery mystery;
    const char* ticker;
    const char* company;
    const char* title;
};

class SessionTitles : public testing::TestWithParam<TitleCase> { };

// The entry is split at its first '|' only, so any later bars stay in the company. With no company
// the title drops the parentheses, and a mystery session shows neither ticker nor company.
TEST_P(SessionTitles, SplitTheEntryAtItsFirstBar)
{
    const TitleCase& c = GetParam();
    const TickerEntry entry = SplitTickerEntry(c.entry);
    EXPECT_EQ(entry.ticker, c.ticker);
    EXPECT_EQ(entry.company, c.company);
    EXPECT_EQ(SessionTitle(entry, c.mystery), c.title);
}

INSTANTIATE_TEST_SUITE_P(DataSources, SessionTitles,
    testing::Values(
        TitleCase { "WithCompany", "ABC|Alpha Beta", Mystery::No, "ABC", "Alpha Beta", "ABC (Alpha Beta)" },
        TitleCase { "TickerAlone", "ABC", Mystery::No, "ABC", "", "ABC" },
        TitleCase { "SecondBarStaysInTheName", "A|B|C", Mystery::No, "A", "B|C", "A (B|C)" },
        TitleCase {
            "MysteryIsNeverNamed", "ABC|Alpha Beta", Mystery::Yes, "ABC", "Alpha Beta", "Mystery Stock" }),
    [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

struct ReplyCase {
    const char* name;
    std::optional<std::string> reply;
    ReplyVerdict verdict;
};

class HistoryReplies : public testing::TestWithParam<ReplyCase> { };

TEST_P(HistoryReplies, AreJudgedBeforeParsing)
{
    EXPECT_EQ(JudgeHistoryReply(GetParam().reply), GetParam().verdict);
}

// A missing or empty reply means no data. The "does not exist" text means no data only when it is
// the whole body; with a trailing line feed it is treated as text. "404 Not Found" anywhere in the
// body, even after a price heading, means not found.
INSTANTIATE_TEST_SUITE_P(DataSources, HistoryReplies,
    testing::Values(ReplyCase { "NoReply", std::nullopt, ReplyVerdict::NoData },
        ReplyCase { "EmptyBody", "", ReplyVerdict::NoData },
        ReplyCase {
            "NoSuchUrlExactly", "The requested URL does not exist on this server.", ReplyVerdict::NoData },
        ReplyCase {
            "NoSuchUrlWithMore", "The requested URL does not exist on this server.\n", ReplyVerdict::Text },
        ReplyCase { "NotFoundPage", "<h1>404 Not Found</h1>", ReplyVerdict::NotFound },
        ReplyCase { "NotFoundInsideALongerText", "timestamp,close\nerror: 404 Not Found here\n",
            ReplyVerdict::NotFound },
        ReplyCase { "PriceTable", "timestamp,close\n2024-05-01,1\n", ReplyVerdict::Text }),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tickvane
