/*
 * Picks the method's first close point for a new position. The weekly ladder suggestion is tried
 * first and the Veruzi one only when that gives none. The result is handed to the trading account
 * as a callback.
 */
#include "core/method/suggested_exit.h"

#include "core/method/method_overlay.h"
#include "core/method/stop_suggestions.h"
#include "core/trading/account_orders.h"

namespace tickvane {

float SuggestedExit(const MethodResults& results, const PriceSeries& series, PositionSide side)
{
    std::optional<StopSuggestion> suggestion = SuggestWeeklyStops(results, series);
    if (!suggestion)
        suggestion = SuggestVeruziStops(results, series);
    // A first point of -1, 0 or NaN counts as no point.
    if (!suggestion || !(suggestion->first > 0))
        return 0;
    const PositionSide meantFor = suggestion->side == 1 ? PositionSide::Long
        : suggestion->side == 0                         ? PositionSide::Short
                                                        : PositionSide::None;
    return meantFor == side ? suggestion->first : 0;
}

void ConnectSuggestedExit(TradingAccount& account, const MethodOverlay& overlay)
{
    // The lambda captures references, so each call reads the overlay's results as they stand at
    // that moment.
    account.suggestedExit = [&account, &overlay](PositionSide side) {
        return SuggestedExit(overlay.Results(), account.Series(), side);
    };
}

} // namespace tickvane
