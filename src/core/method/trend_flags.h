#pragma once

#include "core/data/price_bar.h"
#include "core/method/bar_walk.h"

#include <array>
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

struct NoWalkState { };

// The walk behind both, one bar at a time: Add gives bar i its flag from bars i − 20 … i, Finish
// clears the current bar's. The average for bar b is the mean of the closes of bars b − n + 1 … b,
// summed in that order.
class TrendFlagWalk : public Resumable<NoWalkState> {
public:
    enum class Kind { PowerPlay, Position };
    explicit TrendFlagWalk(Kind kind);
    void Add(const std::vector<PriceBar>& bars, int32_t i, std::vector<float>& out) const;
    static void Finish(int32_t current, std::vector<float>& out);

private:
    std::array<int32_t, 3> periods;
    bool closeTest;
};

} // namespace tickvane
