#pragma once

#include "core/chart/indicator_list.h"
#include "core/chart/view_limits.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace tickvane {

// The averaging blocks every indicator is built from. `closes` holds bars 0 … c (c is the current
// bar, the last one the user may see), so nothing later can reach a result. Sums, differences and
// ratios are formed in double and stored as float; each step of an exponential average is stored
// as float before it feeds the next. A period of 0 or less switches a block off (empty result).

// Whether the entries an output list already counts were computed from the same inputs (the same
// series, settings and bars) and may stay: then only the entries past them are computed. Every
// entry depends only on inputs at or before its own index, so extending gives the same values as
// computing from the start.
enum class Reuse { Nothing, HeldEntries };

// How many leading entries of `out` may stay when it is resized to `count`.
inline int32_t KeptEntries(const IndicatorList& out, int32_t count, Reuse reuse)
{
    return reuse == Reuse::HeldEntries ? std::min(out.count, count) : 0;
}

// Exponential average of closes: empty when c < period; otherwise c + 1 entries, α = 2/(n+1),
// E[0] = close[0], entry b belongs to bar b.
void ExponentialAverageOfCloses(
    std::span<const float> closes, int32_t period, IndicatorList& out, Reuse reuse = Reuse::Nothing);

// Exponential average of a list (the counted entries of another result): empty when the input has
// fewer than 3 entries; otherwise sized like the input, O[0] = I[0], α = 2/(n+1).
void ExponentialAverageOfList(
    std::span<const IndicatorPoint> input, int32_t period, IndicatorList& out, Reuse reuse = Reuse::Nothing);
void ExponentialAverageOfList(
    std::span<const float> input, int32_t period, IndicatorList& out, Reuse reuse = Reuse::Nothing);

// The middle of the tick index's bars (the method overlay's pseudo-instrument "TICK.Z"):
// ½·(EA(high) + EA(low)), each an exponential average of a list with the given period, kept in
// `highAverage` and `lowAverage`; entry b belongs to bar b.
void MiddleOfHighsAndLows(std::span<const float> highs, std::span<const float> lows, int32_t period,
    IndicatorList& highAverage, IndicatorList& lowAverage, IndicatorList& out, Reuse reuse = Reuse::Nothing);

// Simple average of closes: empty when c < period; otherwise c − n counted entries, entry b − n
// holding M(b), the mean of the n closes of bars b − n + 1 … b, with `bar` = b, for n ≤ b ≤ c.
// M(c) is written one past the count, so the last counted entry is M(c − 1); the chart draws it
// at the current bar, so the line at bar b is the mean of the closes before b.
// The sum is formed once and then slid one bar to the left at a time. With a view, only the
// entries the chart can show (and their two neighbours) are computed; the others keep what they
// held. The chart draws entry b − n at x(b + 1). Reuse applies only without a view.
void SimpleAverageOfCloses(std::span<const float> closes, int32_t period, IndicatorList& out,
    const ViewLimits* view = nullptr, Reuse reuse = Reuse::Nothing);
// The same over every bar, for other users of the chart's simple averages.
IndicatorList SimpleAverageOfCloses(std::span<const float> closes, int32_t period);
// M(bar) of such a list, for period ≤ bar ≤ c (M(c) is the entry one past the count).
inline float SimpleAverageAt(const IndicatorList& list, int32_t period, int32_t bar)
{
    return list.points[static_cast<size_t>(bar - period)].value;
}

} // namespace tickvane
