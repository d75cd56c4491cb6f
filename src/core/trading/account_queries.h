#pragma once

#include "core/data/price_series.h"
#include "core/data/trade_record.h"

#include <cstdint>

namespace tickvane {

// Which way the account is positioned: the last trade record is open exactly while its closeTime
// is 0, and it is short while its quantity is negative.
enum class PositionSide { None, Long, Short };

// The account's figures, read from the series (where the account lives). Money is whole
// dollars; every figure is formed in double precision. UI thread.

// The last trade record, or null when the list is empty (it may be closed).
const TradeRecord* OpenTrade(const PriceSeries& series);
PositionSide PositionSideOf(const PriceSeries& series);
bool HasOpenPosition(const PriceSeries& series);
bool IsShort(const PriceSeries& series);
// Quantity of the open position (negative when short), else 0.
int32_t PositionSize(const PriceSeries& series);
// Stocks only: CurrentPrice × quantity of the open position; 0 for futures, forex or no position.
double PositionValue(const PriceSeries& series);
// Gain of the open futures or forex position at `price` (CurrentPrice when 0); 0 for stocks or
// without a position. Futures: (price − open) × quantity × tickValue ÷ tickSize; forex:
// (price − open) × quantity.
double UnrealizedGain(const PriceSeries& series, double price = 0);
// Futures margin of one contract: the day margin inside the day session of intraday data, else
// the night margin.
double MarginPerContract(const PriceSeries& series);
// Margin the open position ties up: futures |quantity × MarginPerContract|, forex
// |quantity ÷ forexLeverage|, stocks and no position 0.
double MarginRequired(const PriceSeries& series, double forexLeverage);
// Account gain in per cent against the starting cash (0 when the starting cash is 0).
double GainPercent(const PriceSeries& series);
// Change since the first entry of the session in per cent; 0 before it.
double BuyAndHoldPercent(const PriceSeries& series);
// Stocks count the open position's value; futures and forex count nothing for it.
double StockGainPercent(const PriceSeries& series);

} // namespace tickvane
