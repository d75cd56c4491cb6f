#pragma once

#include "core/trading/account_queries.h"

namespace tickvane {

class MethodOverlay;
class TradingAccount;
struct MethodResults;

// The first close point the method overlay suggests for a position of `side` just opened at the
// current bar: the weekly ladder's with `Sorvik-WP20` on intraday data, the last Veruzi mark's
// with `Sorvik-Veruzi` on daily data. A suggestion names the side it is meant for (1 long, 0
// short); for the other side, and where the overlay suggests nothing, the result is 0 (no point).
float SuggestedExit(const MethodResults& results, const PriceSeries& series, PositionSide side);

// Lets Buy and Short take their first close point from the overlay's latest results. The overlay
// must outlive the account's use of it. UI thread.
void ConnectSuggestedExit(TradingAccount& account, const MethodOverlay& overlay);

} // namespace tickvane
