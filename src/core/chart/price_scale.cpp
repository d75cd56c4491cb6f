/*
 * Builds the price pane's vertical scale in three steps. ScanPriceRange gathers low, high and
 * largest volume of the bars in view, an optional contribution may widen that range, and
 * ScaleForRange adds the margin and derives pixels per price. PriceGridStep and PriceGridLines
 * then place the horizontal grid on the finished scale. The PriceSeries overload puts the revealed
 * current bar in place of the stored one, so only prices already shown shape the scale.
 */
#include "core/chart/price_scale.h"

#include "core/chart/revealed_bar.h"
#include "core/data/price_series.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tickvane {
namespace {

// Far more lines than any screen has pixel rows; only absurd prices come near it.
constexpr size_t MaxGridLines = 10'000;

} // namespace

PriceRange ScanPriceRange(
    std::span<const PriceBar> bars, const ViewLimits& view, const PriceBar* shownCurrent)
{
    PriceRange range;
    // An empty span gives −1 and the loop never runs; the inverted default range then tells
    // ScaleForRange there was nothing in view.
    const auto current = static_cast<int32_t>(bars.size()) - 1;
    for (int32_t b = current; b >= 0; --b) {
        const int64_t x = view.BarX(current, b);
        // Bars far right of the plot are skipped, but the walk goes on leftwards.
        if (x > static_cast<int64_t>(view.xLast) + 4)
            continue;
        // Only bar c is replaced by the shown bar; older bars come from the span.
        const PriceBar& bar = (shownCurrent && b == current) ? *shownCurrent : bars[static_cast<size_t>(b)];
        // A bar with a negative close adds neither its prices nor its volume.
        if (bar.close >= 0) {
            range.LowerBottom(bar.low);
            range.RaiseTop(bar.high);
            range.volumeMax = std::max(range.volumeMax, bar.volume);
        }
        // The check comes after the bar is taken, so the first bar left of x = 0 still counts
        // toward the range.
        if (x < 0)
            break;
    }
    return range;
}

int32_t PriceScale::PriceToY(double price) const
{
    // The +1 puts the scale top on row 1. With top 110 and K 2, price 100 maps to 10·2 + 1 = 21.
    return RoundToPixel((static_cast<double>(top) - price) * pixelsPerPrice + 1.0);
}

double PriceScale::YToPrice(int32_t y) const
{
    return static_cast<double>(top) - y / static_cast<double>(pixelsPerPrice);
}

PriceScale ScaleForRange(PriceRange range, int32_t priceBottom)
{
    // Taken before the single-price padding, which can push a bottom of 0 down to −1; the clamp
    // below then brings it back to 0.
    const bool wasNonNegative = range.bottom >= 0;
    if (range.top < range.bottom) {
        // Nothing in view to scale by.
        range.bottom = 0;
        // An inverted range means no bar was scanned.
        range.top = 1;
    } else if (range.top == range.bottom) {
        // One price only: open the range by 1 % of it (or by 1 around zero).
        const double pad = range.top == 0 ? 1.0 : std::fabs(static_cast<double>(range.top)) * 0.01;
        range.top = static_cast<float>(range.top + pad);
        range.bottom = static_cast<float>(range.bottom - pad);
    }
    // A range of 90 … 110 gives a margin of 4, so the scale runs 86 … 114 and K = Yp / 28.
    const double margin = (static_cast<double>(range.top) - range.bottom) * 0.2;
    PriceScale scale;
    scale.top = static_cast<float>(range.top + margin);
    scale.bottom = static_cast<float>(range.bottom - margin);
    // A range of 0 … 10 would get a bottom of −2 and is held at 0; a bottom that was already
    // negative keeps its margin.
    if (wasNonNegative && scale.bottom < 0)
        scale.bottom = 0;
    scale.pixelsPerPrice = static_cast<float>(priceBottom / (static_cast<double>(scale.top) - scale.bottom));
    scale.volumeMax = range.volumeMax;
    return scale;
}

PriceScale ComputePriceScale(
    std::span<const PriceBar> bars, const ChartGeometry& geometry, const PriceRangeContribution& contribution)
{
    PriceRange range = ScanPriceRange(bars, geometry.Limits());
    // The contribution sees the bars' range before the margin is added, so anything it widens also
    // gets the 20 % margin.
    if (contribution)
        contribution(range, geometry.ReferenceBar());
    return ScaleForRange(range, geometry.panes.priceBottom);
}

PriceScale ComputePriceScale(
    const PriceSeries& series, const ChartGeometry& geometry, const PriceRangeContribution& contribution)
{
    // Clamps current + 1 into 0 … bars.size(); a negative current gives 0.
    const auto count = std::min(static_cast<size_t>(std::max(series.current + 1, 0)), series.bars.size());
    if (count == 0)
        return ScaleForRange({}, geometry.panes.priceBottom);
    // A local copy, so the pointer passed to the scan stays valid while the scan runs.
    const PriceBar shown = RevealedBar(series);
    PriceRange range = ScanPriceRange({ series.bars.data(), count }, geometry.Limits(), &shown);
    if (contribution)
        contribution(range, geometry.ReferenceBar());
    return ScaleForRange(range, geometry.panes.priceBottom);
}

double PriceGridStep(double range)
{
    // The table is not sorted, and the first fitting entry wins. For a range of 30, step 2 gives
    // 15 lines (over 14) and step 5 gives 6, so 5 is chosen before 2.5 is reached.
    static constexpr std::array<double, 28> Steps { 0.00001, 0.000025, 0.00005, 0.0001, 0.00025, 0.0002,
        0.0005, 0.001, 0.0025, 0.002, 0.005, 0.01, 0.025, 0.02, 0.05, 0.1, 0.25, 0.2, 0.5, 1, 2, 5, 2.5, 10,
        20, 25, 50, 100 };
    for (const double step : Steps) {
        const double lines = range / step;
        const double most = (step == 2 || step == 2.5) ? 14 : 12;
        if (lines >= 5 && lines <= most)
            return step;
    }
    // Any range for which no table step gives enough lines, whether very large or very small, gets
    // this step.
    return 200;
}

std::vector<double> PriceGridLines(const PriceScale& scale, double step, int32_t priceBottom)
{
    std::vector<double> lines;
    // A zero, negative or NaN step yields no lines.
    if (!(step > 0))
        return lines;
    // Starts at the first multiple at or above the bottom: bottom 86, top 114 and step 5 give 90 …
    // 110. The cap bounds the loop.
    for (double k = std::ceil(scale.bottom / step); lines.size() < MaxGridLines; ++k) {
        const double price = k * step;
        if (price >= scale.top)
            break;
        // Rounding near the bottom can put a price's row past the pane bottom; such lines are
        // dropped.
        if (scale.PriceToY(price) <= priceBottom)
            lines.push_back(price);
    }
    return lines;
}

} // namespace tickvane
