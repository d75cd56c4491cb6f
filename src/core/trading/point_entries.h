#pragma once

#include "core/data/price_series.h"

#include <optional>

namespace tickvane {

namespace point_messages {
inline constexpr const char* Caption = "Error";
inline constexpr const char* PriceRange = "Enter a price from 0 to 1,000,000,000.";
} // namespace point_messages

// The prices the point dialogs start with. A price of 0 leaves its field empty.

// The open point, or the price shown now when none is set.
float OpenPointStartPrice(const PriceSeries& series);
// Each close point, or the price shown now where it is not set; the second field stays empty when
// it would show the same price as the first.
struct ClosePointStart {
    float first = 0;
    float second = 0;
};
ClosePointStart ClosePointStartPrices(const PriceSeries& series);

// A price typed into a point dialog, read with the user's locale: an empty field or text that is
// no number reads as 0 (no point); a negative price or one above 1,000,000,000 is refused
// (nullopt).
std::optional<float> PointPrice(std::optional<double> typed);

} // namespace tickvane
