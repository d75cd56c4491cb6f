/*
 * Decides from the account whether a session ends early, and which banner the chart shows across
 * it. Only futures and forex positions can produce a margin call.
 */
#include "core/trading/end_conditions.h"

#include "core/trading/account_queries.h"

namespace tickvane {

bool IsMarginCall(const PriceSeries& series, double forexLeverage)
{
    // A stock account never gets a margin call.
    if (!series.isFutures && !series.isForex)
        return false;
    return MarginRequired(series, forexLeverage) > series.cash + UnrealizedGain(series);
}

bool AccountEndsSession(const PriceSeries& series, double forexLeverage)
{
    return IsMarginCall(series, forexLeverage) || PositionValue(series) + series.cash <= 0;
}

std::string BannerText(const PriceSeries& series, double forexLeverage)
{
    if (IsMarginCall(series, forexLeverage))
        return series.isFutures ? FuturesMarginCallBanner : ForexMarginCallBanner;
    // An account worth exactly 0 ends the session but still shows the completion banner, because
    // this test is strict.
    if (PositionValue(series) + series.cash < 0)
        return OutOfMoneyBanner;
    return TradingCompleteBanner;
}

} // namespace tickvane
