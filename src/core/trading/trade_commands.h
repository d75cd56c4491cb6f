#pragma once

#include <cstdint>

namespace tickvane {

class TradingSession;

// The keyboard and button commands that choose an order. Each first needs bars (without them
// the sell key and the trade action beep), and once the session is over each finishes the
// session instead of trading.
enum class TradeCommand : int32_t {
    BuyKey = 40003, // "+" and B: cover a short position, else buy when flat
    SellKey = 40004, // "-" and S, only with short selling: short when flat, sell a long position
    TradeAction = 40006, // Enter and the first trade button: close the position, else buy
};

void RunTradeCommand(TradingSession& session, TradeCommand command);

} // namespace tickvane
