#pragma once

#include "core/data/price_bar.h"

#include <vector>

namespace tickvane {

// Merges bars into weeks that begin on Sunday (local time): a Sunday bar closes the week in
// progress and starts the next as a copy of itself; every later bar widens the week's low and
// high and becomes its close. Time and volume stay those of the Sunday bar. Bars before the
// first Sunday belong to no week, and the week still in progress at the end is left out.
std::vector<PriceBar> MergeWeeks(const std::vector<PriceBar>& bars);

} // namespace tickvane
