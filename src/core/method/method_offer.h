#pragma once

#include "core/method/stop_suggestions.h"

namespace tickvane {

class PriceSeries;
class TradingAccount;

// What the header's method button (command 107) would do now.
enum class MethodAction {
    None, // the button is hidden
    // Intraday with `Sorvik-WP20`, no position open: open the position the weekly ladder points
    // to (side 1 buy, side 0 short, the latter only with short selling) and take its two levels
    // as the close points.
    OpenWeekly,
    // Daily with `Sorvik-Veruzi`, a position open: take the last Veruzi mark's level as the close
    // point, while the position's close point is not already that level.
    SetVeruziStop,
};

struct MethodOffer {
    MethodAction action = MethodAction::None;
    StopSuggestion stops;
    // The button's caption: "Open\r\nWP/20" or "Set\r\nVeruzi"; empty with no action.
    const char* label = "";
    bool operator==(const MethodOffer& other) const { return action == other.action && stops == other.stops; }
};

inline constexpr const char* WeeklyOfferLabel = "Open\r\nWP/20";
inline constexpr const char* VeruziOfferLabel = "Set\r\nVeruzi";

// The offer of the method overlay's latest results for the series as it stands: none while the
// session is over or no bars are ready (the caller knows), nor where the overlay suggests no
// level.
MethodOffer OfferedMethodAction(const MethodResults& results, const PriceSeries& series, bool shorting);

// Carries out an offer at the current price; false when there was nothing to do or the order was
// refused (no cash, a refused contract count).
bool TakeMethodOffer(TradingAccount& account, const MethodOffer& offer);

} // namespace tickvane
