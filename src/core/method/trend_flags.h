#pragma once

#include "core/data/price_bar.h"

#include <cstdint>
#include <vector>

namespace tickvane {

// One flag per bar 0 … current: -1 up ("L"), +1 down ("S"), 0 none.

// PowerPlay: the 3-, 5- and 10-bar simple averages of the close all rising (falling) from the bar
// before, with the close above the bar's lowest 15 % (below its highest 15 %). Flags bars 11 …
// current − 1.
void FindPowerPlayFlags(const std::vector<PriceBar>& bars, int32_t current, std::vector<float>& out);

// Position: the 5-, 10- and 20-bar averages all rising (falling), for bars 21 … current − 1.
void FindPositionFlags(const std::vector<PriceBar>& bars, int32_t current, std::vector<float>& out);

} // namespace tickvane
