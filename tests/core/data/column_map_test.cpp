/*
 * Checks that ParseHeadings turns a heading line into the column number of each field (-1 when
 * absent) plus the separator, and reports whether the line is usable, and that FindLineEnd takes
 * the line ending from the first line feed. In the cases, a line without a close column, or
 * without a date and a time column, is not usable. The map is still compared when parsing fails,
 * so the columns found so far have to be right even then.
 */
#include "core/data/column_map.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

// One heading line, whether it should be usable, and the map it should give.
struct HeadingCase {
    const char* name;
    const char* line;
    bool ok;
    ColumnMap map;
};

void PrintTo(const HeadingCase& c, std::ostream* out)
{
    *out << c.name;
}

// Takes the fields in the order date, time, open, close, high, low, volume, adjusted close,
// separator; close comes before high. For example, "Date,Open,High,Low,Close" gives Map(0, -1, 1,
// 4, 2, 3, ...).
ColumnMap Map(
    int date, int time, int open, int close, int high, int low, int volume, int adjClose, char separator)
{
    return { date, time, open, close, high, low, volume, adjClose, separator };
}

class ParseHeadingsTest : public testing::TestWithParam<HeadingCase> { };

TEST_P(ParseHeadingsTest, MapsEachHeadingToItsColumn)
{
    const HeadingCase& c = GetParam();
    const HeadingResult result = ParseHeadings(c.line);
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.map, c.map);
}

// Columns are counted after quotes and blanks are dropped and after a run of separators is merged
// into one. When several headings name the same field, the rightmost one wins: Close, Last and
// Price at 1, 2 and 3 give close 3. A capitalised "Date" inside a longer heading makes a date
// column, but the lower-case "date/time" becomes the time column. When no separator is found at
// all, the comma is reported.
INSTANTIATE_TEST_SUITE_P(Headings, ParseHeadingsTest,
    testing::Values(HeadingCase { "DailyWithAdjClose", "Date,Open,High,Low,Close,Volume,Adj Close\n", true,
                        Map(0, -1, 1, 4, 2, 3, 5, 6, ',') },
        HeadingCase { "IntradayTabs", "Date\tTime\tOpen\tHigh\tLow\tClose\tVolume\r\n", true,
            Map(0, 1, 2, 5, 3, 4, 6, -1, '\t') },
        HeadingCase { "QuotedSemicolons", "\"Date\";\"Open\";\"High\";\"Low\";\"Close\"\n", true,
            Map(0, -1, 1, 4, 2, 3, -1, -1, ';') },
        // A tab anywhere decides the separator, even with commas around.
        HeadingCase { "TabBeatsComma", "Date,Time\tClose\n", true, Map(0, -1, -1, 1, -1, -1, -1, -1, '\t') },
        HeadingCase { "CaseIgnoredForWholeNames", "DATE,open,HIGH,low,last,VOLUME\n", true,
            Map(0, -1, 1, 4, 2, 3, 5, -1, ',') },
        HeadingCase { "QuoteServiceLayout",
            "timestamp,open,high,low,close,adjusted_close,volume,dividend_amount,split_coefficient\r\n", true,
            Map(0, -1, 1, 4, 2, 3, 6, 5, ',') },
        // "Date" inside a heading is tested first, so "Date/Time" is the date column.
        HeadingCase {
            "DateSlashTimeIsTheDate", "Date/Time,Price\n", true, Map(0, -1, -1, 1, -1, -1, -1, -1, ',') },
        HeadingCase { "LowerCaseDateSlashTimeIsTheTime", "date/time,Price\n", true,
            Map(-1, 0, -1, 1, -1, -1, -1, -1, ',') },
        HeadingCase {
            "TradeDateContainsDate", "TradeDate,hh:mm,Last\n", true, Map(0, 1, -1, 2, -1, -1, -1, -1, ',') },
        HeadingCase {
            "DayFirstDateHeading", "dd/mm/yyyy;Time;Close\n", true, Map(0, 1, -1, 2, -1, -1, -1, -1, ';') },
        HeadingCase {
            "RightmostWins", "Date,Close,Last,Price\n", true, Map(0, -1, -1, 3, -1, -1, -1, -1, ',') },
        HeadingCase { "UnknownHeadingsKeepTheirNumber", "Ticker,Date,Per,Close\n", true,
            Map(1, -1, -1, 3, -1, -1, -1, -1, ',') },
        HeadingCase { "RunsOfSeparatorsCountAsOne", "Date,,Open,,,Close\n", true,
            Map(0, -1, 1, 2, -1, -1, -1, -1, ',') },
        HeadingCase {
            "BlanksAroundNames", "Date, Open, Close\n", true, Map(0, -1, 1, 2, -1, -1, -1, -1, ',') },
        HeadingCase { "TimeOnly", "Time,Close\n", true, Map(-1, 0, -1, 1, -1, -1, -1, -1, ',') },
        HeadingCase { "NoClose", "Date,Open,High,Low,Volume\n", false, Map(0, -1, 1, -1, 2, 3, 4, -1, ',') },
        HeadingCase { "NoDateOrTime", "Open,Close\n", false, Map(-1, -1, 0, 1, -1, -1, -1, -1, ',') },
        HeadingCase { "NoSeparatorAtAll", "Close\n", false, Map(-1, -1, -1, 0, -1, -1, -1, -1, ',') }),
    [](const auto& info) { return info.param.name; });

// A lone carriage return is not a line end: "Date\rClose\n" gives "\n". Text with no line feed,
// including text ending in "\r" and the empty string, gives no line end.
TEST(FindLineEnd, TakesTheFormOfTheFirstLineFeed)
{
    EXPECT_EQ(FindLineEnd("Date,Close\r\n1,2\r\n"), "\r\n");
    EXPECT_EQ(FindLineEnd("Date,Close\n1,2\r\n"), "\n");
    EXPECT_EQ(FindLineEnd("Date\rClose\n"), "\n");
    EXPECT_EQ(FindLineEnd("\n"), "\n");
    EXPECT_EQ(FindLineEnd("Date,Close"), std::nullopt);
    EXPECT_EQ(FindLineEnd("Date,Close\r"), std::nullopt);
    EXPECT_EQ(FindLineEnd(""), std::nullopt);
}

} // namespace
} // namespace tickvane
