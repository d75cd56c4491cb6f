/*
 * Maps indicator values to pixel rows of the MACD and DMI panes and chooses their guide lines.
 * Each scale is built only from entries drawn between x = 0 and W: ForEntriesInView walks a list
 * back from its last entry and feeds each value into a running minimum or maximum.
 * ComputeMacdScale or DmiScaleTop must run first, because ValueToY, PaneValueToY and the
 * guide-line functions read the scale they return.
 */
#include "core/chart/pane_scales.h"

#include <algorithm>
#include <cmath>

namespace tickvane {
namespace {

// Pixels a full scale spans; a value equal to the scale top lands this far above the pane bottom.
constexpr double PaneSpan = PaneLayout::PaneHeight - 2;
// Guide lines are a handful in any real pane; this only bounds absurd values.
constexpr size_t MaxGuideLines = 1'000;

// Calls `visit(value)` for each entry of a list with one entry per bar (the last at the current
// bar) whose x lies between 0 and W.
template <typename Visit>
void ForEntriesInView(const IndicatorList& list, const ChartGeometry& geometry, Visit visit)
{
    const ViewLimits view = geometry.Limits();
    const int32_t last = list.count - 1;
    for (int32_t e = last; e >= 0; --e) {
        const int64_t x = view.BarX(last, e);
        // The walk runs right to left, so the first entry left of x = 0 ends it; entries right of
        // W are skipped without stopping.
        if (x < 0)
            break;
        if (x <= geometry.width && HasValue(list[e].value))
            visit(static_cast<double>(list[e].value));
    }
}

} // namespace

int32_t PaneValueToY(double value, int32_t paneBottom, double scaleTop)
{
    // A zero top would divide by zero; every value then sits on the bottom line.
    if (scaleTop == 0)
        return paneBottom;
    return RoundToPixel(paneBottom - value * PaneSpan / scaleTop);
}

int32_t MacdScale::ValueToY(double value, int32_t paneBottom) const
{
    const double range = maximum - minimum;
    // Written as !(range > 0) so that a NaN range also falls back to the bottom line. With minimum
    // −2 and maximum 2, the value 0 lies half the span above the bottom.
    if (!(range > 0))
        return paneBottom;
    return RoundToPixel(paneBottom - (value - minimum) * PaneSpan / range);
}

std::vector<double> MacdScale::GuideLines() const
{
    std::vector<double> lines;
    // A zero, negative or NaN step yields no lines.
    if (!(step > 0))
        return lines;
    // Zero is listed once, by this loop; the negative loop starts at k = 1. With step 0.5, maximum
    // 1.2 and minimum −0.7 the lines are 0, 0.5, 1, −0.5.
    for (double k = 0; k * step <= maximum && lines.size() < MaxGuideLines; ++k)
        lines.push_back(k * step);
    // The cap is doubled because `lines` already holds the positive lines.
    for (double k = 1; - k * step >= minimum && lines.size() < 2 * MaxGuideLines; ++k)
        lines.push_back(-k * step);
    return lines;
}

double MacdGridStep(double range)
{
    // The first bound the range falls below wins: a range of 3 gives 0.5, and 12 or more gives 4.
    if (range < 0.5)
        return 0.1;
    if (range < 1)
        return 0.2;
    if (range < 2)
        return 0.25;
    if (range < 4)
        return 0.5;
    if (range < 8)
        return 1;
    if (range < 12)
        return 2;
    return 4;
}

MacdScale ComputeMacdScale(
    const IndicatorList& line, const IndicatorList& histogram, const ChartGeometry& geometry)
{
    MacdScale scale;
    // MacdScale starts at 0 and 0, so zero always lies in the range. Values 0.3 … 1.1 give minimum
    // 0, maximum 1.1 and step 0.25.
    const auto take = [&](double value) {
        scale.minimum = std::min(scale.minimum, value);
        scale.maximum = std::max(scale.maximum, value);
    };
    ForEntriesInView(line, geometry, take);
    ForEntriesInView(histogram, geometry, take);
    scale.step = MacdGridStep(scale.maximum - scale.minimum);
    return scale;
}

int32_t DmiScaleTop(const IndicatorList& plusDI, const IndicatorList& minusDI, const IndicatorList& adx,
    const ChartGeometry& geometry)
{
    // Starting at 0 means negative values never lower the top.
    int64_t largest = 0;
    const auto take
        = [&](double value) { largest = std::max(largest, static_cast<int64_t>(std::trunc(value))); };
    ForEntriesInView(plusDI, geometry, take);
    ForEntriesInView(minusDI, geometry, take);
    ForEntriesInView(adx, geometry, take);
    // Examples: a largest value of 47 gives 50, 50 gives 60, and 12 gives 20, which is raised to
    // 30.
    return static_cast<int32_t>(std::max<int64_t>(30, (largest / 10 + 1) * 10));
}

std::vector<int32_t> DmiGuideLines(int32_t scaleTop)
{
    std::vector<int32_t> lines;
    // A top of 30 gives 10, 20, 30.
    for (int32_t value = 10; value <= scaleTop && lines.size() < MaxGuideLines; value += 10)
        lines.push_back(value);
    return lines;
}

} // namespace tickvane
