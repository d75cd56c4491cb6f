/*
 * Decides which method action the header button offers, and carries it out on an account.
 * OfferedMethodAction chooses by data kind: an intraday series with no position gets OpenWeekly
 * from the weekly stops, and a daily series with a position gets SetVeruziStop. TakeMethodOffer
 * checks the position again before placing the order or setting close points.
 */
#include "core/method/method_offer.h"

#include "core/data/price_series.h"
#include "core/trading/account_orders.h"
#include "core/trading/trade_points.h"

namespace tickvane {

MethodOffer OfferedMethodAction(const MethodResults& results, const PriceSeries& series, bool shorting)
{
    MethodOffer offer;
    if (series.bars.empty())
        return offer;
    const PositionSide position = PositionSideOf(series);
    if (series.hasTime) {
        if (position != PositionSide::None)
            return offer;
        const std::optional<StopSuggestion> stops = SuggestWeeklyStops(results, series);
        // Both levels must be positive, and the negated comparisons also reject NaN.
        if (!stops || !(stops->first > 0) || !(stops->second > 0))
            return offer;
        // Side 1 always qualifies and side 0 only while shorting is allowed; any other side gives
        // no offer.
        if (stops->side != 1 && !(stops->side == 0 && shorting))
            return offer;
        offer = { MethodAction::OpenWeekly, *stops, WeeklyOfferLabel };
        return offer;
    }
    if (position == PositionSide::None)
        return offer;
    const std::optional<StopSuggestion> stops = SuggestVeruziStops(results, series);
    // No offer is made once the position's first close point equals the suggested level, so a
    // taken offer goes away.
    if (!stops || !(stops->first > 0) || series.closePoint1 == stops->first)
        return offer;
    offer = { MethodAction::SetVeruziStop, *stops, VeruziOfferLabel };
    return offer;
}

bool TakeMethodOffer(TradingAccount& account, const MethodOffer& offer)
{
    PriceSeries& series = account.Series();
    switch (offer.action) {
    case MethodAction::None:
        return false;
    case MethodAction::OpenWeekly:
        if (HasOpenPosition(series))
            return false;
        if (offer.stops.side == 1)
            account.Buy(series.CurrentPrice());
        else
            account.Short(series.CurrentPrice());
        // The order may be refused, so the position is checked again before the close points are
        // set.
        if (!HasOpenPosition(series))
            return false;
        SetClosePoints(series, offer.stops.first, offer.stops.second);
        return true;
    case MethodAction::SetVeruziStop:
        if (!HasOpenPosition(series))
            return false;
        // Only the first close point is set; the second is passed as 0.
        SetClosePoints(series, offer.stops.first, 0);
        return true;
    }
    return false;
}

} // namespace tickvane
