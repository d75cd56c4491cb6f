#pragma once

#include "core/chart/indicator_list.h"
#include "core/data/price_bar.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tickvane {

// Swing highs and lows over bars 0 … c with N bars on each side: bar i (N ≤ i ≤ c − N) is a swing
// high when every other high of bars i − N … i + N is strictly lower, a swing low when every other
// low is strictly higher (a tie disqualifies); a bar can be both, the high listed first. A swing
// is therefore known only N bars after its own bar. `out` is refilled; when it holds the swings
// found for the same bars and N up to an earlier current bar (`heldCurrent`), only the bars after
// those are scanned.
void FindSwingPoints(std::span<const PriceBar> bars, int32_t barsEachSide, std::vector<SwingPoint>& out,
    int32_t heldCurrent = -1);

} // namespace tickvane
