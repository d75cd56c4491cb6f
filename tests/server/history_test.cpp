/*
 * Checks the generated daily histories and how the server picks a reply for GetData. It checks the
 * generated CSV's shape and plausibility, its repeatability for a symbol, its trading calendar and
 * how splits feed the adjusted close. It also checks how symbol texts are normalised and judged as
 * tickers, and that the server prefers a stored history, generates one up to yesterday, or answers
 * with the not-found page.
 */
#include "core/net/http_client.h"
#include "running_server.h"
#include "server/history_generator.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using server::Day;
using server::GenerateHistoryCsv;
using test::RunningServer;
using test::TempDir;

// One parsed row of the nine-column history CSV, in the file's column order.
struct Row {
    std::string date;
    double open, high, low, close, adjusted;
    long long volume;
    double dividend, split;
};

// Hands the first line back as the heading when asked and parses every later line. An unreadable
// line is reported as a non-fatal failure and is still appended.
std::vector<Row> ReadRows(const std::string& csv, std::string* heading = nullptr)
{
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    if (heading)
        *heading = line;
    std::vector<Row> rows;
    while (std::getline(in, line)) {
        Row row;
        char date[16] = {};
        if (std::sscanf(line.c_str(), "%10[0-9-],%lf,%lf,%lf,%lf,%lf,%lld,%lf,%lf", date, &row.open,
                &row.high, &row.low, &row.close, &row.adjusted, &row.volume, &row.dividend, &row.split)
            != 9)
            ADD_FAILURE() << "unreadable row: " << line;
        row.date = date;
        rows.push_back(row);
    }
    return rows;
}

TEST(HistoryGenerator, MakesAPlausibleNewestFirstSeries)
{
    std::string heading;
    const auto rows = ReadRows(GenerateHistoryCsv("IBM", { 2024, 6, 28 }), &heading);
    EXPECT_EQ(heading, server::HistoryHeading);
    // 1995 to mid-2024 is about 29.5 years at roughly 250 trading days a year, well above 7,000
    // rows.
    ASSERT_GT(rows.size(), 7'000u);
    EXPECT_EQ(rows.front().date, "2024-06-28");
    EXPECT_EQ(rows.back().date, "1995-01-03");
    // On the newest row, nothing later remains to adjust for, and the adjusted close equals the
    // close.
    EXPECT_DOUBLE_EQ(rows.front().adjusted, rows.front().close);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (i > 0) {
            EXPECT_LT(row.date, rows[i - 1].date);
        }
        // A small tolerance allows for the rounding of printed values.
        EXPECT_LE(row.low, std::min(row.open, row.close) + 1e-9) << row.date;
        EXPECT_GE(row.high, std::max(row.open, row.close) - 1e-9) << row.date;
        EXPECT_GT(row.low, 0) << row.date;
        EXPECT_GT(row.volume, 0) << row.date;
        EXPECT_GT(row.adjusted, 0) << row.date;
        EXPECT_TRUE(row.split == 1.0 || row.split == 2.0 || row.split == 3.0) << row.date;
    }
    // The day before a split the adjusted close is the close divided by the split (dividends
    // aside), so the adjusted series has no jump there.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        if (rows[i].split == 1.0)
            continue;
        // If row i has a split of 2, the day before should have half the adjusted-to-close ratio.
        // ratioBefore × 2 / ratioAfter then comes to about 1, with 5% left for dividends.
        const double ratioAfter = rows[i].adjusted / rows[i].close;
        const double ratioBefore = rows[i + 1].adjusted / rows[i + 1].close;
        EXPECT_NEAR(ratioBefore * rows[i].split / ratioAfter, 1.0, 0.05) << rows[i].date;
    }
}

TEST(HistoryGenerator, IsTheSameForTheSameSymbolAndGrowsOnlyAtTheTop)
{
    const std::string june = GenerateHistoryCsv("MSFT", { 2024, 6, 28 });
    EXPECT_EQ(june, GenerateHistoryCsv("MSFT", { 2024, 6, 28 }));
    const std::string july = GenerateHistoryCsv("MSFT", { 2024, 7, 31 });
    // Every June row is still there, unchanged, under the July ones.
    EXPECT_TRUE(july.ends_with(june.substr(june.find('\n') + 1)));
    EXPECT_NE(GenerateHistoryCsv("AAPL", { 2024, 6, 28 }), june);
}

TEST(HistoryGenerator, SkipsWeekendsAndFixedHolidays)
{
    // The series ends on 2020-12-31, so rows 0 to 3 are the 31st to the 28th, and the next is the
    // 24th.
    const auto rows = ReadRows(GenerateHistoryCsv("KO", { 2020, 12, 31 }));
    for (const Row& row : rows) {
        EXPECT_FALSE(
            row.date.ends_with("-12-25") || row.date.ends_with("-01-01") || row.date.ends_with("-07-04"))
            << row.date;
    }
    // 2020-12-26 and 27 were a weekend, the 25th a holiday.
    EXPECT_EQ(rows[0].date, "2020-12-31");
    EXPECT_EQ(rows[3].date, "2020-12-28");
    EXPECT_EQ(rows[4].date, "2020-12-24");
}

struct SymbolCase {
    const char* name;
    const char* text;
    const char* normalised; // nullptr: malformed
    // The expected LooksLikeTicker result for the normalised text.
    bool ticker;
};

class Symbols : public testing::TestWithParam<SymbolCase> { };

TEST_P(Symbols, AreJudged)
{
    const auto normalised = server::NormaliseSymbol(GetParam().text);
    ASSERT_EQ(normalised.has_value(), GetParam().normalised != nullptr);
    if (!normalised)
        return;
    EXPECT_EQ(*normalised, GetParam().normalised);
    EXPECT_EQ(server::LooksLikeTicker(*normalised), GetParam().ticker);
}

// Normalising and looking like a ticker are separate: ABCDEF and 1234 normalise but are not
// tickers, while the 13-letter text, a slash or a blank make the text malformed.
INSTANTIATE_TEST_SUITE_P(Texts, Symbols,
    testing::Values(SymbolCase { "Plain", "IBM", "IBM", true },
        SymbolCase { "LowerCase", "aapl", "AAPL", true }, SymbolCase { "ClassShare", "BRK.B", "BRK.B", true },
        SymbolCase { "Index", "^DJI", "^DJI", true }, SymbolCase { "Digits", "1234", "1234", false },
        SymbolCase { "SixLetters", "ABCDEF", "ABCDEF", false },
        SymbolCase { "Currency", "EURUSD=X", "EURUSD=X", false }, SymbolCase { "Empty", "", nullptr, false },
        SymbolCase { "Slash", "A/B", nullptr, false }, SymbolCase { "Dots", "..", "..", false },
        SymbolCase { "TooLong", "ABCDEFGHIJKLM", nullptr, false },
        SymbolCase { "Blank", "I BM", nullptr, false }),
    [](const auto& info) { return info.param.name; });

class ServerHistories : public testing::Test {
protected:
    std::optional<std::string> Fetch(const std::string& symbol)
    {
        return FetchUrl(server.Url("GetData?s=" + symbol), nullptr, { nullptr, nullptr, { 10s, 30s } });
    }
    TempDir dir;
    RunningServer server { dir.Path() };
};

TEST_F(ServerHistories, GeneratesUpToYesterday)
{
    const auto csv = Fetch("ibm");
    ASSERT_TRUE(csv);
    // A symbol with no stored file gets the generated history ending on the server's local
    // yesterday.
    EXPECT_EQ(*csv, GenerateHistoryCsv("IBM", server::LocalYesterday()));
}

TEST_F(ServerHistories, PrefersAStoredHistory)
{
    const std::string stored = std::string(server::HistoryHeading)
        + "\n2001-01-03,10,11,9,10.5,10.5,1000,0,1\n2001-01-02,9,10,8,9.5,9.5,900,0,1\n";
    std::filesystem::create_directories(server.Data() / "histories");
    std::ofstream(server.Data() / "histories" / "TEST1.csv", std::ios::binary) << stored;
    EXPECT_EQ(Fetch("test1"), stored); // a stored symbol need not look like a ticker
}

TEST_F(ServerHistories, AnUnknownOrMalformedSymbolIsTheNotFoundPage)
{
    // A percent-encoded slash, a path climb and a NUL all end in the not-found page, the same as
    // unknown symbols.
    for (const char* symbol : { "1234", "ABCDEFG", "", "A%2FB", "..%2F..%2Fservice.db", "%00" }) {
        const auto page = Fetch(symbol);
        ASSERT_TRUE(page) << symbol;
        EXPECT_NE(page->find("404 Not Found"), std::string::npos) << symbol;
    }
}

} // namespace
} // namespace tickvane
