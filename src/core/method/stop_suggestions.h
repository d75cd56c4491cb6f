#pragma once

#include "core/method/method_overlay.h"

#include <optional>

namespace tickvane {

class PriceSeries;

// Two suggested close points of the method and the side flag that goes with them; a price of -1
// is no point.
struct StopSuggestion {
    int32_t side = -1;
    float first = -1;
    float second = -1;
    bool operator==(const StopSuggestion&) const = default;
};

// Intraday with `Sorvik-WP20`: the nearest weekly ladder level L below or at the current close and
// a stop on the far side, from the pivot and width of the last complete week. None when there is no
// such week or its width is 0.
std::optional<StopSuggestion> SuggestWeeklyStops(const MethodResults& results, const PriceSeries& series);

// Daily with `Sorvik-Veruzi`: the low or high of the mark bar (or, while the last trade is open,
// of the last mark's bar) as the first close point; -1 and -1 without marks. None when the
// switch or the data kind does not apply.
std::optional<StopSuggestion> SuggestVeruziStops(const MethodResults& results, const PriceSeries& series);

} // namespace tickvane
