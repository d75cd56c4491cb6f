#pragma once

#include "core/data/price_series.h"

#include <cstdint>
#include <string>

namespace tickvane {

// The remaining time drawn in the chart's price box: "%d trading days left" for daily data;
// with times of day "%d minutes left" up to one day (86,400 seconds) and "%d days left" beyond.
std::string TimeLeftText(const PriceSeries& series);

// The usage-log line that describes a session as it begins: a mystery stock, an imported file,
// forex, futures, or a stock, with its start date (year-month-day).
std::string SessionStartLine(const PriceSeries& series);

// How the header shows the score. The account gain counts as even within ±0.005 % (it would
// print as "0.00%" or "-0.00%"), as a gain above, as a loss below; buy and hold is even only at 0.
enum class ScoreTone { Even, Gain, Loss };
ScoreTone GainTone(double gainPercent);
ScoreTone BuyAndHoldTone(double buyAndHoldPercent);
// "0.00%" when even, else "%.2f%%".
std::string GainText(double gainPercent);
// The open contracts of a futures or forex account: "0", "%d (long)", "%d (short)" (the count
// without its sign).
std::string ContractsText(int32_t quantity);
// Whether the score shows "Gain:" and "Buy & Hold:" (daily stock data with `ShowBuyAndHold`) rather
// than one "Total Gain:".
bool ScoreShowsBuyAndHold(const PriceSeries& series, bool showBuyAndHold);

} // namespace tickvane
