/*
 * Reads the account's figures straight from the series and keeps no state of its own. The position
 * is the last trade record while its closeTime is 0, and the other queries build on
 * PositionSideOf.
 */
#include "core/trading/account_queries.h"

#include <cmath>

namespace tickvane {
namespace {

double Percent(double value, double base)
{
    // Per cent change from base: a value of 11000 on a base of 10000 gives 10. A base of 0 gives 0
    // instead of dividing by it.
    if (base == 0)
        return 0;
    return (value - base) * 100 / base;
}

} // namespace

const TradeRecord* OpenTrade(const PriceSeries& series)
{
    return series.trades.empty() ? nullptr : &series.trades.back();
}

PositionSide PositionSideOf(const PriceSeries& series)
{
    const TradeRecord* trade = OpenTrade(series);
    if (!trade || trade->closeTime != 0)
        return PositionSide::None;
    return trade->quantity < 0 ? PositionSide::Short : PositionSide::Long;
}

bool HasOpenPosition(const PriceSeries& series)
{
    return PositionSideOf(series) != PositionSide::None;
}

bool IsShort(const PriceSeries& series)
{
    return PositionSideOf(series) == PositionSide::Short;
}

int32_t PositionSize(const PriceSeries& series)
{
    return HasOpenPosition(series) ? series.trades.back().quantity : 0;
}

double PositionValue(const PriceSeries& series)
{
    if (series.isFutures || series.isForex)
        return 0;
    return static_cast<double>(series.CurrentPrice()) * PositionSize(series);
}

double UnrealizedGain(const PriceSeries& series, double price)
{
    // Stocks get 0 here; their open value is counted through PositionValue instead.
    if (!HasOpenPosition(series) || !(series.isFutures || series.isForex))
        return 0;
    if (price == 0)
        price = series.CurrentPrice();
    const TradeRecord& trade = series.trades.back();
    const double move = (price - static_cast<double>(trade.openPrice)) * trade.quantity;
    // Futures scale the price move by tickValue ÷ tickSize. Open 100, price 102, quantity 2, tick
    // size 0.25 and tick value 12.5 give 4 × 50 = 200; a tick size of 0 gives 0.
    if (series.isFutures) {
        if (series.tickSize == 0)
            return 0;
        return move * static_cast<double>(series.tickValue) / static_cast<double>(series.tickSize);
    }
    return move;
}

double MarginPerContract(const PriceSeries& series)
{
    // Daily data, which has no time, uses the night margin.
    if (series.hasTime && series.IsInDaySession())
        return series.dayMargin;
    return series.nightMargin;
}

double MarginRequired(const PriceSeries& series, double forexLeverage)
{
    const int32_t quantity = PositionSize(series);
    if (quantity == 0)
        return 0;
    if (series.isFutures)
        return std::fabs(quantity * MarginPerContract(series));
    // A leverage of 0 makes the forex margin infinite.
    if (series.isForex)
        return forexLeverage == 0 ? INFINITY : std::fabs(quantity / forexLeverage);
    return 0;
}

double GainPercent(const PriceSeries& series)
{
    const double open = (series.isFutures || series.isForex) ? UnrealizedGain(series) : PositionValue(series);
    return Percent(series.cash + open, series.startingCash);
}

double BuyAndHoldPercent(const PriceSeries& series)
{
    if (series.buyHoldPrice == 0)
        return 0;
    return Percent(series.CurrentPrice(), series.buyHoldPrice);
}

double StockGainPercent(const PriceSeries& series)
{
    return Percent(series.cash + PositionValue(series), series.startingCash);
}

} // namespace tickvane
