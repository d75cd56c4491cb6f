#pragma once

#include "core/method/bar_walk.h"
#include "core/method/session_window.h"
#include "core/method/tick_index.h"

#include <vector>

namespace tickvane {

// A swing high or low of the instrument inside the session window; the side it is not is -1.
struct StabilityPoint {
    float high = -1;
    float low = -1;
    int32_t bar = -1;
    bool operator==(const StabilityPoint&) const = default;
};

// Swing points of bars 3 … current inside the window: the bar before the newest one (or the oldest
// bar of a plateau of up to three equal values, within ±0.01 %) stands above (below) the bars on
// both sides. A bar outside the window forgets the bars before it. Only values above 0 are kept.
void FindStabilityPoints(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const SessionWindow& window, std::vector<StabilityPoint>& out);

struct StabilityWalkState {
    float highs[5] = { -1, -1, -1, -1, -1 }; // newest first
    float lows[5] = { -1, -1, -1, -1, -1 };
};

// The walk behind FindStabilityPoints, one bar at a time. A point is found at most three bars
// after its own bar.
class StabilityWalk : public Resumable<StabilityWalkState> {
public:
    void Add(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t b,
        const SessionWindow& window, std::vector<StabilityPoint>& out);
};

// Two swing points of one kind within 10 bars whose tick index and instrument disagree.
struct DirUzavPair {
    int32_t firstBar = -1;
    int32_t secondBar = -1;
    float firstPrice = 0;
    float secondPrice = 0;
    bool isHigh = false;
    bool operator==(const DirUzavPair&) const = default;
};

// A low point counts when the tick index's low there is below its previous day's midpoint, a high
// point when its high is above it; its partner is the next point of the same kind within 10
// bars. With A the tick bar's (open + high + low + close) / 4: a low pair diverges when A does not
// fall while the instrument's low does not rise, a high pair the other way round.
void FindDirUzavPairs(const std::vector<StabilityPoint>& points, const std::vector<PriceBar>& bars,
    const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, std::vector<DirUzavPair>& out);

// The same kept up to date after a step: the pairs whose first point lies `settled` bars or more
// before the bar `walked` (every point found by walking bars 0 … walked − 1 is in `points`) can no
// longer change and are kept; the rest are found again. `settledBefore` carries that bar from one
// call to the next; 0 finds every pair.
void UpdateDirUzavPairs(const std::vector<StabilityPoint>& points, const std::vector<PriceBar>& bars,
    const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, int32_t walked,
    int32_t& settledBefore, std::vector<DirUzavPair>& out);

} // namespace tickvane
