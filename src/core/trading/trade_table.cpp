/*
 * Builds the trade history table from the series' trade records and sorts it by a chosen column.
 * The column set depends on the series: Held appears only without a time column, and Gain/Loss not
 * for futures. BuildTradeTable fills the headings and one row of text cells per trade, and each
 * row keeps its record's index. SortTradeTable reorders the rows by comparing those records rather
 * than the text. TabSeparatedText joins rows of cells into tab-separated text.
 */
#include "core/trading/trade_table.h"

#include "core/util/dates.h"
#include "core/util/format.h"

#include <algorithm>

namespace tickvane {

namespace {

constexpr int SecondsPerDay = 86400;
constexpr int DateStyle = 2;

bool IsClosed(const TradeRecord& trade)
{
    // A close time of 0 marks a trade that is still open, and every closed-only value below
    // depends on this.
    return trade.closeTime != 0;
}

std::string DateText(DateValue date, bool intraday)
{
    // A zero date shows as an empty cell rather than as a formatted date.
    if (date == 0)
        return {};
    return intraday ? FormatDateTime(date, DateStyle, Clock::TwelveHour) : FormatDate(date, DateStyle);
}

std::string PriceText(float price, int decimals)
{
    return Format("%.*f", decimals, static_cast<double>(price));
}

double GainPercent(const TradeRecord& trade)
{
    const double open = trade.openPrice;
    // Measured against the opening price, whatever the side: an open of 20 and a close of 25 give
    // 25. Both callers keep trades with an opening price of 0 away from this division.
    return (static_cast<double>(trade.closePrice) - open) * 100.0 / open;
}

std::string Cell(TradeColumn column, const TradeRecord& trade, bool intraday, int decimals)
{
    switch (column) {
    case TradeColumn::Side:
        // A negative quantity marks a short trade.
        return trade.quantity < 0 ? "Short" : "Long";
    case TradeColumn::OpenDate:
        return DateText(trade.openTime, intraday);
    case TradeColumn::OpenPrice:
        return PriceText(trade.openPrice, decimals);
    case TradeColumn::Held:
        return HeldText(trade);
    case TradeColumn::CloseDate:
        return IsClosed(trade) ? DateText(trade.closeTime, intraday) : std::string();
    case TradeColumn::ClosePrice:
        return IsClosed(trade) ? PriceText(trade.closePrice, decimals) : std::string();
    case TradeColumn::GainLoss:
        return GainLossText(trade);
    }
    return {};
}

} // namespace

std::vector<TradeColumn> TradeColumns(const PriceSeries& series)
{
    std::vector<TradeColumn> columns { TradeColumn::Side, TradeColumn::OpenDate, TradeColumn::OpenPrice };
    // Held is included only for series without a time column.
    if (!series.hasTime)
        columns.push_back(TradeColumn::Held);
    columns.push_back(TradeColumn::CloseDate);
    columns.push_back(TradeColumn::ClosePrice);
    if (!series.isFutures)
        columns.push_back(TradeColumn::GainLoss);
    return columns;
}

const char* TradeColumnHeading(TradeColumn column, bool intraday)
{
    switch (column) {
    case TradeColumn::Side:
        return "";
    case TradeColumn::OpenDate:
        return intraday ? "Open Date/Time" : "Open Date";
    case TradeColumn::OpenPrice:
        return "Open Price";
    case TradeColumn::Held:
        return "Held";
    case TradeColumn::CloseDate:
        return intraday ? "Close Date/Time" : "Close Date";
    case TradeColumn::ClosePrice:
        return "Close Price";
    case TradeColumn::GainLoss:
        return "Gain/Loss";
    }
    return "";
}

TradeTable BuildTradeTable(const PriceSeries& series)
{
    TradeTable table;
    table.columns = TradeColumns(series);
    const bool intraday = series.hasTime;
    const int decimals = series.PriceDecimals();
    for (TradeColumn column : table.columns)
        table.headings.emplace_back(TradeColumnHeading(column, intraday));
    for (size_t i = 0; i < series.trades.size(); ++i) {
        const TradeRecord& trade = series.trades[i];
        TradeTableRow row;
        // The index into series.trades, which SortTradeTable uses to find the record after the
        // rows have moved.
        row.trade = i;
        row.colourCode = TradeColourCode(trade);
        for (TradeColumn column : table.columns)
            row.cells.push_back(Cell(column, trade, intraday, decimals));
        table.rows.push_back(std::move(row));
    }
    return table;
}

int32_t TradeColourCode(const TradeRecord& trade)
{
    // Returns 0 for an open trade or for one closed at its opening price. Otherwise it returns 4
    // for a gain and 2 for a loss, and a short gains when the price fell: short at 20 and closed
    // at 18 gives 4.
    if (!IsClosed(trade) || trade.closePrice == trade.openPrice)
        return 0;
    const bool rose = trade.closePrice > trade.openPrice;
    const bool gained = trade.quantity < 0 ? !rose : rose;
    return gained ? 4 : 2;
}

std::string HeldText(const TradeRecord& trade)
{
    if (!IsClosed(trade))
        return {};
    const int64_t seconds = static_cast<int64_t>(trade.closeTime) - trade.openTime;
    // Whole days, truncated: 129600 seconds (1.5 days) reads "1 days".
    return Format("%d days", static_cast<int>(seconds / SecondsPerDay));
}

std::string GainLossText(const TradeRecord& trade)
{
    // A trade without an opening price has no percentage to show.
    if (!IsClosed(trade) || trade.openPrice == 0)
        return {};
    // An open of 20 and a close of 25 give "25.00%", with the same sign for long and short trades.
    return Format("%.2f%%", GainPercent(trade));
}

bool TradeColumnLess(TradeColumn column, const TradeRecord& a, const TradeRecord& b)
{
    // Open trades sort after closed ones in the columns they have no value in.
    const auto closedFirst = [&](auto value) {
        // A closed trade sorts before an open one. Two open trades compare equal, so the stable
        // sort keeps their order.
        if (IsClosed(a) != IsClosed(b))
            return IsClosed(a);
        return IsClosed(a) && value(a) < value(b);
    };
    switch (column) {
    case TradeColumn::Side:
        // In ascending order, long trades (false) come before short ones (true).
        return (a.quantity < 0) < (b.quantity < 0);
    case TradeColumn::OpenDate:
        return a.openTime < b.openTime;
    case TradeColumn::OpenPrice:
        return a.openPrice < b.openPrice;
    case TradeColumn::Held:
        return closedFirst([](const TradeRecord& t) { return static_cast<int64_t>(t.closeTime) - t.openTime; });
    case TradeColumn::CloseDate:
        return closedFirst([](const TradeRecord& t) { return t.closeTime; });
    case TradeColumn::ClosePrice:
        return closedFirst([](const TradeRecord& t) { return t.closePrice; });
    case TradeColumn::GainLoss:
        // A trade with an opening price of zero sorts as a 0% gain.
        return closedFirst([](const TradeRecord& t) { return t.openPrice == 0 ? 0.0 : GainPercent(t); });
    }
    return false;
}

void SortTradeTable(TradeTable& table, size_t column, const std::vector<TradeRecord>& trades)
{
    // A column index past the table's columns leaves the table as it is.
    if (column >= table.columns.size())
        return;
    const TradeColumn by = table.columns[column];
    // The sort is stable, so rows that are equal in the chosen column keep the order left by the
    // previous sort.
    std::stable_sort(table.rows.begin(), table.rows.end(), [&](const TradeTableRow& a, const TradeTableRow& b) {
        if (a.trade >= trades.size() || b.trade >= trades.size())
            return false;
        return TradeColumnLess(by, trades[a.trade], trades[b.trade]);
    });
}

std::string TabSeparatedText(const std::vector<std::vector<std::string>>& rows)
{
    std::string text;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += '\t';
            text += row[i];
        }
        // Every row ends with a newline, the last one included, and its cells are joined by tabs
        // with none trailing.
        text += '\n';
    }
    return text;
}

} // namespace tickvane
