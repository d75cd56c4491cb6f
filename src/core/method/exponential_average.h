#pragma once

#include <vector>

namespace tickvane {

// The chart's exponential average of a list, as the method needs it over the tick index: α = 2 /
// (n + 1), seeded with the first value, each step stored as float before it feeds the next. Fewer
// than 3 input values give an empty list.
// TODO(indicators): use the chart's own function once it is shared, so the formula is written once.
void ExponentialAverage(const std::vector<float>& in, int n, std::vector<float>& out);

} // namespace tickvane
