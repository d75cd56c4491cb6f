#pragma once

#include "core/chart/averages.h"
#include "core/chart/indicator_list.h"
#include "core/chart/view_limits.h"
#include "core/data/price_bar.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tickvane {

// Bollinger bands over closes of bars 0 … c: the middle is the simple average of closes (same
// counting, same view limit); upper and lower are sized like it. Walking from the last counted
// middle entry leftwards, step k pairs middle entry e = count − 1 − k with the closes of bars
// c − k − n + 1 … c − k: D = √(Σ (middle[e] − close)² / n) · deviation, upper = middle + D,
// lower = middle − D. The chart draws entry e at x(c − k).
// Reuse applies to the bands only without a view.
void ComputeBollinger(std::span<const float> closes, int32_t period, double deviation,
    std::optional<ViewLimits> view, IndicatorList& middle, IndicatorList& upper, IndicatorList& lower,
    Reuse reuse = Reuse::Nothing);

// Keltner channels over bars 0 … c: typical price T = (close + high + low) × 0.33333334 for every
// bar, counted up to c − 1; the centre is the exponential average of T (entry e at bar e, c
// entries); upper and lower are sized like the centre. Step k pairs centre entry e = c − 1 − k
// with the closes of bars c − k − n + 1 … c − k: W = √(Σ (centre[e] − close)² / n) · (atr · mult).
// Entries with no full window have no value. The chart draws entry e at x(e + 1).
void ComputeKeltner(std::span<const PriceBar> bars, int32_t period, int32_t atr, int32_t mult,
    std::optional<ViewLimits> view, IndicatorList& typical, IndicatorList& centre, IndicatorList& upper,
    IndicatorList& lower, Reuse reuse = Reuse::Nothing);

} // namespace tickvane
