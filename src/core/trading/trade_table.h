#pragma once

#include "core/data/price_series.h"
#include "core/data/trade_record.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tickvane {

// The columns of the trades list, left to right as they can appear.
enum class TradeColumn { Side, OpenDate, OpenPrice, Held, CloseDate, ClosePrice, GainLoss };

// One trade as the trades list shows it.
struct TradeTableRow {
    std::vector<std::string> cells; // one per column of the table
    int32_t colourCode = 0; // 4: the trade made money, 2: it lost, 0: even (or still open)
    size_t trade = 0; // index in the series' trade list
};

// The whole trades list: headings and one row per trade, oldest first.
struct TradeTable {
    std::vector<TradeColumn> columns;
    std::vector<std::string> headings; // the side column's heading is empty
    std::vector<TradeTableRow> rows;
};

// Daily data: side, "Open Date", "Open Price", "Held", "Close Date", "Close Price", "Gain/Loss";
// data with times of day: side, "Open Date/Time", "Open Price", "Close Date/Time", "Close Price",
// "Gain/Loss". Futures have no "Gain/Loss".
std::vector<TradeColumn> TradeColumns(const PriceSeries& series);
const char* TradeColumnHeading(TradeColumn column, bool intraday);

// The rows of every trade of the series. Dates are local "2007-12-05" (with the twelve-hour time
// for intraday data); prices have the series' decimals; a trade still open has empty close,
// held and gain cells.
TradeTable BuildTradeTable(const PriceSeries& series);

// 4 when the trade made money (long: close > open; short: close < open), 2 when it lost, 0 when
// even or still open.
int32_t TradeColourCode(const TradeRecord& trade);
// "%d days": whole days between opening and closing, truncated.
std::string HeldText(const TradeRecord& trade);
// "%.2f%%" of (close − open) × 100 ÷ open, for longs and shorts alike.
std::string GainLossText(const TradeRecord& trade);

// Whether trade a comes before trade b when the list is sorted by that column (ascending).
bool TradeColumnLess(TradeColumn column, const TradeRecord& a, const TradeRecord& b);
// The rows of `table` sorted by one of its columns, ascending; equal rows keep their order.
void SortTradeTable(TradeTable& table, size_t column, const std::vector<TradeRecord>& trades);

// Cells separated by tabs, one line per row, each line ended by "\n".
std::string TabSeparatedText(const std::vector<std::vector<std::string>>& rows);

} // namespace tickvane
