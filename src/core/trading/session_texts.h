#pragma once

#include "core/data/price_series.h"

#include <string>

namespace tickvane {

// The remaining time drawn in the chart's price box: "%d trading days left" for daily data;
// with times of day "%d minutes left" up to one day (86,400 seconds) and "%d days left" beyond.
std::string TimeLeftText(const PriceSeries& series);

// The usage-log line that describes a session as it begins: a mystery stock, an imported file,
// forex, futures, or a stock, with its start date (year-month-day).
std::string SessionStartLine(const PriceSeries& series);

} // namespace tickvane
