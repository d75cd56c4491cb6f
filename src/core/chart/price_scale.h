#pragma once

#include "core/chart/chart_geometry.h"
#include "core/data/price_bar.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tickvane {

class PriceSeries;

// The prices the price pane has to show before the 20 % margin, and the largest volume in view.
struct PriceRange {
    float bottom = 1'000'000.0f;
    float top = -1'000'000.0f;
    int32_t volumeMax = 0;

    void RaiseTop(float value)
    {
        if (value > top)
            top = value;
    }
    void LowerBottom(float value)
    {
        if (value < bottom)
            bottom = value;
    }
};

// The bars' own range: from the current bar leftwards, skipping bars more than 4 pixels right of
// xLast and bars with a negative close, up to and including the first bar left of x = 0.
// `bars` holds bars 0 … c of the series (or of a second instrument up to its own current bar);
// `shownCurrent`, when given, stands for bar c (the part of it that is shown).
PriceRange ScanPriceRange(
    std::span<const PriceBar> bars, const ViewLimits& view, const PriceBar* shownCurrent = nullptr);

// The method overlay's say in the range, applied after the bars' own low and high and before the
// margin; `referenceBar` is the bar at the right end of the plot (ChartGeometry::ReferenceBar).
using PriceRangeContribution = std::function<void(PriceRange& range, int32_t referenceBar)>;

// Prices to pixels of the price pane.
struct PriceScale {
    float top = 0; // Pmax
    float bottom = 0; // Pmin
    float pixelsPerPrice = 0; // K
    int32_t volumeMax = 0;

    // y(p) = round((Pmax − p)·K + 1), rounding half away from zero.
    int32_t PriceToY(double price) const;
    // Pmax − y / K.
    double YToPrice(int32_t y) const;
    // Prices below zero get a thick zero line.
    bool ShowsZeroLine() const { return bottom < 0; }
};

// Adds 20 % of the range above and below (a bottom that was not negative is not taken below 0)
// and fits it into the price pane: K = Yp / (Pmax − Pmin). A range without any bar, or of a
// single price, is first opened up so that the scale stays finite.
PriceScale ScaleForRange(PriceRange range, int32_t priceBottom);

// Scan, contribution, margin.
PriceScale ComputePriceScale(std::span<const PriceBar> bars, const ChartGeometry& geometry,
    const PriceRangeContribution& contribution = {});
// The same for the series' bars up to its current bar, of which only the part shown counts: the
// scale never hints at the rest of a bar shown only to its open or to a mid-day price.
PriceScale ComputePriceScale(const PriceSeries& series, const ChartGeometry& geometry,
    const PriceRangeContribution& contribution = {});

// Grid step: the first of the step table for which the range holds 5 to 12 steps (up to 14 for
// the steps 2 and 2.5), else 200.
double PriceGridStep(double range);
// Multiples of the step from the first at or above Pmin, below Pmax, whose y is not below Yp.
std::vector<double> PriceGridLines(const PriceScale& scale, double step, int32_t priceBottom);

} // namespace tickvane
