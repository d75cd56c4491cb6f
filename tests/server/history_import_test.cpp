/*
 * Checks importing a price file into the server's histories folder and serving it back, both
 * in-process and through the server program's import command. ImportHistory reads the table,
 * writes a daily file newest first to histories/SYMBOL.csv under the data folder, and reports the
 * day count, the first and last dates and any messages. Fetch then reads the file back through
 * GetData. The last checks show that only symbols of the shipped lists, or symbols that have a
 * stored history, get an answer.
 */
#include "core/data/price_text.h"
#include "core/net/http_client.h"
#include "running_server.h"
#include "server/history_generator.h"
#include "server/history_import.h"
#include "support/run_process.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using test::RunningServer;
using test::ScopedEnv;
using test::TempDir;

class HistoryImport : public testing::Test {
protected:
    // Asks GetData for one symbol and returns the reply body.
    std::optional<std::string> Fetch(const std::string& symbol)
    {
        return FetchUrl(server.Url("GetData?s=" + symbol), nullptr, { nullptr, nullptr, { 2s, 10s } });
    }

    // Even with TZ set to America/New_York, the stored dates below match the file's, so import
    // does not shift them by the local zone.
    ScopedEnv zone { "TZ", "America/New_York" };
    TempDir dir;
    RunningServer server { dir.Path() };
};

// The first line of every stored history.
const std::string Heading = std::string(server::HistoryHeading) + "\n";

// A day-first table, newest first, as a bank's export writes it.
TEST_F(HistoryImport, StoresADailyFileNewestFirstAndServesIt)
{
    ASSERT_TRUE(server.opened);
    // A day-first table with ';' separators, where the date column's heading names its format.
    const auto file = dir.Write("mine.csv",
        "dd/mm/yyyy;Open;High;Low;Close;Volume\n"
        "14/03/2019;10.5;11.25;10;11;1500\n"
        "13/03/2019;10;10.75;9.5;10.5;1200\n"
        "12/03/2019;9.75;10.25;9.5;10;900\n");
    const server::ImportResult result = server::ImportHistory(server.Data(), "mine", file);
    ASSERT_TRUE(result.ok) << testing::PrintToString(result.messages);
    EXPECT_EQ(result.days, 3u);
    EXPECT_EQ(result.first, "2019-03-12");
    EXPECT_EQ(result.last, "2019-03-14");
    EXPECT_EQ(result.stored, server.Data() / "histories" / "MINE.csv");
    // Each stored row has the date, then open, high, low and close, the adjusted close equal to
    // the close, the volume, a dividend of 0 and a split of 1.0, with prices to four decimals.
    const std::string expected = Heading
        + "2019-03-14,10.5000,11.2500,10.0000,11.0000,11.0000,1500,0.0000,1.0\n"
        + "2019-03-13,10.0000,10.7500,9.5000,10.5000,10.5000,1200,0.0000,1.0\n"
        + "2019-03-12,9.7500,10.2500,9.5000,10.0000,10.0000,900,0.0000,1.0\n";
    EXPECT_EQ(TempDir::Read(result.stored), expected);
    // A symbol of no shipped list is served once it has a history, whatever its case.
    EXPECT_EQ(Fetch("MINE"), expected);
    EXPECT_EQ(Fetch("mine"), expected);

    // What the client makes of the reply is the file's bars.
    std::vector<PriceBar> bars;
    // ParsePriceText returns bars oldest first, and PriceBar keeps open, low, high, close, in that
    // order.
    ASSERT_TRUE(ParsePriceText(expected, bars, nullptr, nullptr));
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0], (PriceBar { ParseDate("2019-03-12"), 9.75f, 9.5f, 10.25f, 10, 900 }));
    EXPECT_EQ(bars[2], (PriceBar { ParseDate("2019-03-14"), 10.5f, 10, 11.25f, 11, 1500 }));
}

TEST_F(HistoryImport, BarsWithTimesOfDayBecomeOneBarADay)
{
    ASSERT_TRUE(server.opened);
    // Bars carrying a time of day are merged by date. On 11 March the open is 20, the high is
    // max(21, 22, 21.75) = 22, the low is min(19.5, 20.25, 18) = 18, the close is 19 and the
    // volume is 100 + 200 + 300 = 600.
    const auto file = dir.Write("minutes.txt",
        "20190311 093000;20;21;19.5;20.5;100\n"
        "20190311 093100;20.5;22;20.25;21.75;200\n"
        "20190311 155900;21.75;21.75;18;19;300\n"
        "20190312 093000;19;19.5;18.5;19.25;50\n");
    const server::ImportResult result = server::ImportHistory(server.Data(), "MIN", file);
    ASSERT_TRUE(result.ok) << testing::PrintToString(result.messages);
    EXPECT_EQ(TempDir::Read(result.stored),
        Heading + "2019-03-12,19.0000,19.5000,18.5000,19.2500,19.2500,50,0.0000,1.0\n"
            + "2019-03-11,20.0000,22.0000,18.0000,19.0000,19.0000,600,0.0000,1.0\n");
}

TEST_F(HistoryImport, ARefusedFileOrSymbolStoresNothing)
{
    const auto good = dir.Write("good.csv", "Date,Close\n2019-03-12,1\n");
    const auto bad = dir.Write("bad.csv", "Open,High\n1,2\n");
    struct Case {
        const char* symbol;
        std::filesystem::path file;
        const char* message;
    };
    // The cases are a wrong heading, a missing file, and symbols that are empty or made of path
    // parts. The first message must begin with the given text.
    for (const Case& c : { Case { "OK1", bad, "Invalid column headings in file, cannot load in data." },
             Case { "OK2", dir / "missing.csv", "Unable to open file." },
             Case { "../X", good, "not a symbol: ../X" }, Case { "..", good, "not a symbol: .." },
             Case { "", good, "not a symbol: " } }) {
        const server::ImportResult result = server::ImportHistory(server.Data(), c.symbol, c.file);
        EXPECT_FALSE(result.ok) << c.symbol;
        ASSERT_FALSE(result.messages.empty()) << c.symbol;
        EXPECT_TRUE(result.messages[0].starts_with(c.message)) << result.messages[0];
    }
    // No refused import may create even the histories folder.
    EXPECT_FALSE(std::filesystem::exists(server.Data() / "histories"));
}

TEST_F(HistoryImport, OnlyTheShippedListsSymbolsAreMadeUp)
{
    ASSERT_TRUE(server.opened);
    // IBM and MSFT are in the shipped lists; the others look like tickers but are in none.
    for (const char* known : { "IBM", "msft" }) {
        const auto csv = Fetch(known);
        ASSERT_TRUE(csv) << known;
        EXPECT_TRUE(csv->starts_with(Heading)) << known;
    }
    // SPY has the shape of a ticker, but with no list entry and no stored history it gets the
    // not-found page.
    for (const char* unknown : { "ZZZZ", "QQQQX", "WXYZ", "SPY" }) {
        const auto page = Fetch(unknown);
        ASSERT_TRUE(page) << unknown;
        EXPECT_NE(page->find("404 Not Found"), std::string::npos) << unknown;
    }
}

// The command is "import SYMBOL FILE --data DIR" and prints one JSON line. It exits with 0 on
// success, 1 when the import is refused and 2 on a usage error.
TEST(HistoryImportProgram, ImportsThroughTheCommandLine)
{
    TempDir dir;
    // Angle-bracketed headings with only a date and a close, and yyyymmdd dates. The stored rows
    // below repeat the close in every price column and have a volume of 0.
    const auto file = dir.Write("in.csv", "<DATE>,<CLOSE>\n20190312,1.5\n20190313,2.5\n");
    const auto run = test::RunProcess(
        { TICKVANE_SERVER_PROGRAM, "import", "abc", file.string(), "--data", (dir / "data").string() },
        { { "TZ", "UTC" } }, 30s);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
        "{\"ok\":true,\"symbol\":\"ABC\",\"days\":2,\"first\":\"2019-03-12\",\"last\":\"2019-03-13\","
        "\"file\":\""
            + (dir / "data" / "histories" / "ABC.csv").string() + "\",\"messages\":[]}\n");
    EXPECT_EQ(TempDir::Read(dir / "data" / "histories" / "ABC.csv"),
        Heading + "2019-03-13,2.5000,2.5000,2.5000,2.5000,2.5000,0,0.0000,1.0\n"
            + "2019-03-12,1.5000,1.5000,1.5000,1.5000,1.5000,0,0.0000,1.0\n");

    const auto refused
        = test::RunProcess({ TICKVANE_SERVER_PROGRAM, "import", "ABC", (dir / "none.csv").string(), "--data",
                               (dir / "data").string() },
            {}, 30s);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "{\"ok\":false,\"messages\":[\"Unable to open file.\"]}\n");
    const auto usage = test::RunProcess({ TICKVANE_SERVER_PROGRAM, "import", "ABC" }, {}, 30s);
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("usage: tickvane-server import SYMBOL FILE"), std::string::npos);
}

} // namespace
} // namespace tickvane
