#pragma once

#include "core/data/price_bar.h"

#include <cstdint>
#include <vector>

namespace tickvane {

// The chart's own averages as the method needs them over every bar (the chart computes its simple
// averages only for the bars in view). Values are stored as float like the chart's lists.
// TODO(indicators): use the chart's functions once they are shared, so there is one formula.

// out[b] = mean of the closes of bars b − n + 1 … b for n ≤ b ≤ last; other entries 0. out has
// last + 1 entries.
void TrailingSimpleAverage(const std::vector<PriceBar>& bars, int32_t last, int n, std::vector<float>& out);

// Exponential average of a list with α = 2 / (n + 1), seeded with the first value; each step is
// stored as float before it feeds the next. Fewer than 3 input values give an empty list.
void ExponentialAverage(const std::vector<float>& in, int n, std::vector<float>& out);

} // namespace tickvane
