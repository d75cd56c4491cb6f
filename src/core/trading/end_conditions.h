#pragma once

#include "core/data/price_series.h"

#include <string>

namespace tickvane {

inline constexpr const char* FuturesMarginCallBanner = "Futures Margin call!";
inline constexpr const char* ForexMarginCallBanner = "Forex Margin call!";
inline constexpr const char* OutOfMoneyBanner = "Margin call - out of money!";
inline constexpr const char* TradingCompleteBanner = "Trading complete!";

// A futures or forex position needs more margin than the cash plus its open gain covers.
bool IsMarginCall(const PriceSeries& series, double forexLeverage);
// Whether the account ends the session early: a margin call, or an account whose stock position
// value plus cash is 0 or less.
bool AccountEndsSession(const PriceSeries& series, double forexLeverage);
// What the chart writes across an ended session.
std::string BannerText(const PriceSeries& series, double forexLeverage);

} // namespace tickvane
