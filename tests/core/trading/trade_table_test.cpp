/*
 * Checks the trade table built from series.trades. Headings depend on whether the data is daily,
 * intraday or futures, and each row's cells and colour code follow its trade. The tests also cover
 * how days held are counted, how SortTradeTable orders rows by each trade's values through the
 * row's index into the trades, and the tab-separated text of a table.
 */
#include "core/trading/trade_table.h"

#include "trading_setup.h"

#include <gtest/gtest.h>

namespace tickvane::test {
namespace {

// Builds a record from date or date-time texts: a text with ':' is read as a date-time. An empty
// close text gives closeTime 0, which the table treats as a trade still open.
TradeRecord Trade(const std::string& open, const std::string& close, float openPrice, float closePrice,
    int32_t quantity)
{
    TradeRecord trade;
    trade.openTime = open.find(':') != std::string::npos ? ParseDateTime(open) : ParseDate(open);
    trade.closeTime = close.empty() ? 0 : close.find(':') != std::string::npos ? ParseDateTime(close) : ParseDate(close);
    trade.openPrice = openPrice;
    trade.closePrice = closePrice;
    trade.quantity = quantity;
    return trade;
}

class TradeTableTest : public TradingTest { };

// Gain is the price move: (22.55 − 20.5) / 20.5 = 10%. The short's (40 − 50) / 50 = −20% still
// gets colour 4, because a short that falls made money.
TEST_F(TradeTableTest, DailyRowsShowSideDatesPricesDaysHeldAndGain)
{
    series.trades = { Trade("2012-03-05", "2012-03-12", 20.5f, 22.55f, 100),
        Trade("2012-03-13", "2012-03-20", 50, 40, -100) };
    const TradeTable table = BuildTradeTable(series);
    EXPECT_EQ(table.headings,
        (std::vector<std::string> { "", "Open Date", "Open Price", "Held", "Close Date", "Close Price", "Gain/Loss" }));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].cells,
        (std::vector<std::string> { "Long", "2012-03-05", "20.50", "7 days", "2012-03-12", "22.55", "10.00%" }));
    EXPECT_EQ(table.rows[0].colourCode, 4);
    // A short's percentage is the price's move, as for a long; the colour says it made money.
    EXPECT_EQ(table.rows[1].cells,
        (std::vector<std::string> { "Short", "2012-03-13", "50.00", "7 days", "2012-03-20", "40.00", "-20.00%" }));
    EXPECT_EQ(table.rows[1].colourCode, 4);
}

// Intraday rows print 12-hour times with the hour padded, as in "  9:35 am", and drop the Held
// column. 10 to 9 is −10%, a long's loss, so it gets colour 2.
TEST_F(TradeTableTest, IntradayRowsShowTimesAndNoHeldColumn)
{
    series.hasTime = true;
    series.trades = { Trade("2012-03-05 09:35", "2012-03-05 13:05", 10, 9, 10) };
    const TradeTable table = BuildTradeTable(series);
    EXPECT_EQ(table.headings,
        (std::vector<std::string> { "", "Open Date/Time", "Open Price", "Close Date/Time", "Close Price", "Gain/Loss" }));
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].cells,
        (std::vector<std::string> { "Long", "2012-03-05  9:35 am", "10.00", "2012-03-05  1:05 pm", "9.00", "-10.00%" }));
    EXPECT_EQ(table.rows[0].colourCode, 2);
}

// A tick size of 0.0001 gives four decimals. The Gain/Loss column is left out, and equal prices
// give colour 0.
TEST_F(TradeTableTest, FuturesLeaveOutGainAndUseTheirDecimals)
{
    series.isFutures = true;
    series.tickSize = 0.0001f;
    series.trades = { Trade("2012-03-05", "2012-03-06", 1.2345f, 1.2345f, -2) };
    const TradeTable table = BuildTradeTable(series);
    EXPECT_EQ(table.headings,
        (std::vector<std::string> { "", "Open Date", "Open Price", "Held", "Close Date", "Close Price" }));
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].cells,
        (std::vector<std::string> { "Short", "2012-03-05", "1.2345", "1 days", "2012-03-06", "1.2345" }));
    EXPECT_EQ(table.rows[0].colourCode, 0) << "even";
}

// Monday 16:00 to Wednesday 15:59 is one minute short of two days, and truncation makes it 1. A
// trade within one day shows 0 days.
TEST(TradeTableRules, HeldCountsWholeDaysTruncated)
{
    struct Case {
        const char* open;
        const char* close;
        const char* held;
    };
    const Case cases[] = {
        { "2012-03-05 16:00", "2012-03-07 15:59", "1 days" }, // Monday 16:00 to Wednesday 15:59
        { "2012-03-05 16:00", "2012-03-07 16:00", "2 days" },
        { "2012-03-05 09:30", "2012-03-05 15:59", "0 days" },
    };
    for (const Case& c : cases) {
        TradeRecord trade;
        trade.openTime = ParseDateTime(c.open);
        trade.closeTime = ParseDateTime(c.close);
        trade.openPrice = trade.closePrice = 10;
        EXPECT_EQ(HeldText(trade), c.held) << c.open << " to " << c.close;
    }
}

// Code 4 marks a gain and 2 a loss, judged by the side held, and 0 an unchanged price on either
// side.
TEST(TradeTableRules, ColourCodeFollowsWhatTheTradeMade)
{
    struct Case {
        const char* name;
        float open;
        float close;
        int32_t quantity;
        int32_t code;
    };
    const Case cases[] = {
        { "long up", 10, 11, 5, 4 },
        { "long down", 10, 9, 5, 2 },
        { "short down", 50, 40, -5, 4 },
        { "short up", 40, 50, -5, 2 },
        { "even", 10, 10, -5, 0 },
    };
    for (const Case& c : cases) {
        TradeRecord trade;
        trade.openTime = 1000;
        trade.closeTime = 2000;
        trade.openPrice = c.open;
        trade.closePrice = c.close;
        trade.quantity = c.quantity;
        EXPECT_EQ(TradeColourCode(trade), c.code) << c.name;
    }
}

TEST_F(TradeTableTest, AnOpenTradeHasNoCloseCellsAndNoColour)
{
    series.trades = { Trade("2012-03-05", "", 10, 0, 5) };
    const TradeTable table = BuildTradeTable(series);
    ASSERT_EQ(table.rows.size(), 1u);
    // A closeTime of 0 leaves Held, Close Date, Close Price and Gain/Loss as empty texts.
    EXPECT_EQ(table.rows[0].cells, (std::vector<std::string> { "Long", "2012-03-05", "10.00", "", "", "", "" }));
    EXPECT_EQ(table.rows[0].colourCode, 0);
}

TEST_F(TradeTableTest, AnEmptyTradeListHasHeadingsOnly)
{
    const TradeTable table = BuildTradeTable(series);
    // Seven headings is the daily layout with the Gain/Loss column.
    EXPECT_EQ(table.headings.size(), 7u);
    EXPECT_TRUE(table.rows.empty());
}

// Trade 0 is long 10 to 12 over 10 days (+20%), trade 1 long 9 to 8 over 9 days (−11.11%), and
// trade 2 a short still open at 11.
TEST_F(TradeTableTest, SortsByTheValuesNotTheTexts)
{
    // As texts "9.00" would come after "10.00" and "10 days" before "9 days".
    series.trades = { Trade("2012-03-05", "2012-03-15", 10, 12, 1), Trade("2012-03-16", "2012-03-25", 9, 8, 1),
        Trade("2012-03-26", "", 11, 0, -1) };
    const TradeTable built = BuildTradeTable(series);
    const auto order = [&](size_t column) {
        // Each sort starts from a fresh copy, so every order is measured from the built order 0,
        // 1, 2.
        TradeTable table = built;
        SortTradeTable(table, column, series.trades);
        std::vector<size_t> trades;
        for (const TradeTableRow& row : table.rows)
            trades.push_back(row.trade);
        return trades;
    };
    EXPECT_EQ(order(0), (std::vector<size_t> { 0, 1, 2 })) << "longs before shorts";
    // Open prices 9 < 10 < 11 give 1, 0, 2. Held 9 < 10 days and gain −11.11% < 20% give the same
    // order, with the open trade last. An unknown column leaves the rows as built.
    EXPECT_EQ(order(2), (std::vector<size_t> { 1, 0, 2 })) << "open price";
    EXPECT_EQ(order(3), (std::vector<size_t> { 1, 0, 2 })) << "held, the open trade last";
    EXPECT_EQ(order(6), (std::vector<size_t> { 1, 0, 2 })) << "gain, the open trade last";
    EXPECT_EQ(order(99), (std::vector<size_t> { 0, 1, 2 })) << "no such column";
}

TEST(TradeTableRules, TabSeparatedTextHasOneLinePerRow)
{
    // Cells are joined by tabs and every row ends in "\n", so an empty last cell still leaves its
    // tab. No rows give an empty text.
    EXPECT_EQ(TabSeparatedText({ { "", "Open Date" }, { "Long", "2012-03-05" }, { "Short", "" } }),
        "\tOpen Date\nLong\t2012-03-05\nShort\t\n");
    EXPECT_EQ(TabSeparatedText({}), "");
}

} // namespace
} // namespace tickvane::test
