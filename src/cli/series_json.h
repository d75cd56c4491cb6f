#pragma once

#include "core/data/price_layout.h"
#include "core/data/price_series.h"

#include <nlohmann/json.hpp>

namespace tickvane::cli {

// What a loaded series holds, as the price commands print it: "ok" true, the bar count, current
// and last, the data flags, the column layout and the first, current and last bars. The series
// must hold bars.
nlohmann::json SeriesJson(const PriceSeries& series);

// How a text table was read: separator, heading, dateOrder, date and time columns, newestFirst
// and the list of what was mended.
nlohmann::json LayoutJson(const PriceLayout& layout);

} // namespace tickvane::cli
