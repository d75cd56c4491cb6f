#pragma once

#include "core/chart/indicator_list.h"
#include "core/data/price_bar.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace tickvane {

// The per-bar stochastic values, computed incrementally: each bar's values depend only on that
// bar and the ones before it, so a recomputation starts again at the last bar computed before and
// never repeats the older ones. Forget() (a new series, another %K period) starts from bar 0.
class StochasticValues {
public:
    // Brings the lists up to bar c (bars holds 0 … c). Window of bar i: the min(K, i) bars ending
    // on i, and at least bar i itself (bar 0 is never in the window of a later bar before K);
    // lowest-low and highest-high have c + 1 entries; raw %K = (close − LL)·100 / (HH − LL), or
    // 50 when HH = LL, counted up to c − 1 (the current bar's value lies past the count).
    void Update(std::span<const PriceBar> bars, int32_t kPeriod, IndicatorList& lowest,
        IndicatorList& highest, IndicatorList& rawK);
    void Forget() { computedThrough = -1; }
    // The values of bars after `bar` are to be computed again.
    void RewindTo(int32_t bar) { computedThrough = std::min(computedThrough, bar); }
    int32_t ComputedThrough() const { return computedThrough; }

private:
    int32_t computedThrough = -1;
    int32_t period = 0;
};

} // namespace tickvane
