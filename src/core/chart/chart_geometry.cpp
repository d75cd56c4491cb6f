/*
 * Turns the window size, zoom, style, scroll position and current bar into the pixel positions
 * that painting and mouse hit tests share. GeometryInputs gathers these settings, and
 * ChartGeometry::Compute resolves them once: the zoom metrics, the unscrolled x of the current
 * bar, the scroll offset and the pane bands. The member methods then map bars to x and x back to
 * bars from those stored values alone. Bar arithmetic runs in int64 and is clamped back to int32,
 * so large bar counts or spacings do not wrap.
 */
#include "core/chart/chart_geometry.h"

#include "core/chart/indicator_settings.h"
#include "core/chart/revealed_bar.h"
#include "core/data/price_series.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tickvane {
namespace {

// ⌊a / b⌋ for b > 0, also for negative a.
int64_t FloorDivide(int64_t a, int64_t b)
{
    // Division truncates toward zero, which is one too high for a negative a that b does not
    // divide. For example, a = −7 and b = 3 give −7 / 3 = −2 with remainder −1, so the result is
    // −3.
    const int64_t quotient = a / b;
    return (a % b != 0 && a < 0) ? quotient - 1 : quotient;
}

int32_t ClampToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

int32_t RoundToPixel(double value)
{
    if (std::isnan(value))
        return 0;
    // NaN compares false with everything, so the clamp could not bring it into range; it is
    // returned as 0 above. The clamp keeps the cast inside int32, since casting an out-of-range
    // double is undefined.
    return static_cast<int32_t>(std::clamp(std::round(value), -2'147'483'648.0, 2'147'483'647.0));
}

ZoomMetrics MetricsForZoom(int32_t zoom, BarStyle style)
{
    // The table is indexed by level − 1, and its fields follow ZoomMetrics: level, spacing,
    // leftTick, rightTick, penWidth.
    static constexpr std::array<ZoomMetrics, 4> Levels { {
        { 1, 3, 1, 2, 1 },
        { 2, 6, 2, 2, 2 },
        { 3, 12, 4, 4, 3 },
        { 4, 30, 10, 10, 4 },
    } };
    int32_t level = std::clamp(zoom, 1, 4);
    if (style == BarStyle::Candlesticks)
        level = std::max(level, 2);
    return Levels[static_cast<size_t>(level - 1)];
}

PaneSwitches PaneSwitches::For(const IndicatorSettings& settings, bool seriesHasVolume)
{
    PaneSwitches panes;
    panes.volume = seriesHasVolume && settings.showVolume != 0;
    panes.macd = settings.macdFast >= 1;
    panes.rsi = settings.rsiPeriod >= 1;
    panes.dmi = settings.dmiPeriod >= 1;
    panes.stochastics = settings.stoDPeriod >= 1;
    return panes;
}

PaneLayout PaneLayout::For(int32_t height, const PaneSwitches& panes)
{
    PaneLayout layout;
    // Each bool counts as 0 or 1. For example, height 600 with three panes on gives priceBottom
    // 600 − 225 − 15 = 360, a date strip from 360 to 375, and a first pane from 375 to 450.
    const int shown = panes.volume + panes.macd + panes.rsi + panes.dmi + panes.stochastics;
    layout.priceBottom = height - shown * PaneHeight - DateStripHeight;
    layout.dateStrip = { true, layout.priceBottom, layout.priceBottom + DateStripHeight };
    int32_t top = layout.dateStrip.bottom;
    const auto place = [&](PaneBand& band, bool on) {
        if (!on)
            return;
        band = { true, top, top + PaneHeight };
        top += PaneHeight;
    };
    // The order of these calls fixes the top-to-bottom order. A pane that is off keeps its default
    // unshown band and takes no space.
    place(layout.stochastics, panes.stochastics);
    place(layout.dmi, panes.dmi);
    place(layout.rsi, panes.rsi);
    place(layout.macd, panes.macd);
    place(layout.volume, panes.volume);
    return layout;
}

int32_t AxisWidth(int32_t decimals, float referenceClose)
{
    int32_t width = decimals > 2 ? 60 : 50;
    if (referenceClose > 999.99f)
        width += 10;
    return width;
}

int32_t AxisWidthFor(const PriceSeries& series)
{
    float highest = 0;
    // Caps current + 1 at the number of bars, so a current bar beyond the stored bars reads only
    // what exists. A negative current or an empty series leaves the reference at 0.
    const auto seen = std::min<int64_t>(static_cast<int64_t>(series.current) + 1, std::ssize(series.bars));
    if (seen <= 0)
        return AxisWidth(series.PriceDecimals(), highest);
    // The current bar counts only as far as it is shown.
    for (int64_t b = 0; b + 1 < seen; ++b)
        highest = std::max(highest, series.bars[static_cast<size_t>(b)].close);
    // When current lies past the stored bars, the last stored bar is taken whole rather than in
    // its revealed form.
    const bool currentShown = seen == static_cast<int64_t>(series.current) + 1;
    const PriceBar shown = currentShown ? RevealedBar(series) : series.bars[static_cast<size_t>(seen - 1)];
    highest = std::max(highest, shown.close);
    return AxisWidth(series.PriceDecimals(), highest);
}

ScrollRange ScrollRangeFor(int32_t width, int32_t axisWidth, int32_t current, int32_t spacing)
{
    // For example, W 800, A 50, c 200 and S 6 give 1200 ≥ 750, so the maximum is 1200 − 800 + 50 =
    // 450.
    const int64_t barsWidth = static_cast<int64_t>(current) * spacing;
    if (barsWidth >= static_cast<int64_t>(width) - axisWidth)
        return { true, ClampToInt(barsWidth - width + axisWidth) };
    return {};
}

int32_t ScrollOffsetFor(
    int32_t width, int32_t axisWidth, int32_t current, int32_t spacing, int32_t scrollPosition)
{
    const int64_t barsWidth = static_cast<int64_t>(current) * spacing;
    if (static_cast<int64_t>(width) - axisWidth < barsWidth)
        return ClampToInt(barsWidth - width - scrollPosition + axisWidth);
    return 0;
}

void GeometryInputs::ScrollToNewestBar()
{
    scrollPosition = ScrollRangeFor(width, axisWidth, current, MetricsForZoom(zoom, style).spacing).maximum;
}

ChartGeometry ChartGeometry::Compute(const GeometryInputs& inputs)
{
    ChartGeometry g;
    g.width = inputs.width;
    g.height = inputs.height;
    g.axisWidth = inputs.axisWidth;
    g.zoom = MetricsForZoom(inputs.zoom, inputs.style);
    g.current = inputs.current;
    g.barCount = inputs.barCount;
    // Leaves room at the right edge for the close tick plus one pixel.
    g.xLast = inputs.width - g.zoom.rightTick - 1;
    g.scrollOffset = ScrollOffsetFor(
        inputs.width, inputs.axisWidth, inputs.current, g.zoom.spacing, inputs.scrollPosition);
    g.panes = PaneLayout::For(inputs.height, inputs.panes);
    return g;
}

int64_t ChartGeometry::BarToX(int32_t bar) const
{
    return Limits().BarX(current, bar);
}

bool ChartGeometry::BarInView(int32_t bar) const
{
    const int64_t x = BarToX(bar);
    return x >= 0 && x <= width;
}

std::optional<int32_t> ChartGeometry::XToBar(int32_t x) const
{
    // For example, xLast 797, O 0, S 6 and c 200: x 797 gives bar 200 and x 791 gives bar 199. x
    // 798 gives ⌊−1/6⌋ = −1, which is bar 201 and is rejected as later than current.
    const int64_t bar = current - FloorDivide(static_cast<int64_t>(scrollOffset) + xLast - x, zoom.spacing);
    if (bar < 0 || bar >= barCount || bar > current)
        return std::nullopt;
    return static_cast<int32_t>(bar);
}

std::optional<int32_t> ChartGeometry::HoverBar(int32_t x) const
{
    // XToBar returns bar b for x in (x(b) − S, x(b)], so this shift centres the pick on the bar.
    // With S 6, bar b is hovered from x(b) − 3 to x(b) + 2.
    if (const std::optional<int32_t> bar = XToBar(x - zoom.spacing / 2 + 1))
        return bar;
    // Between the current bar and the window's right edge the current bar is hovered: at zoom 1
    // half a bar rounds down to one pixel, which would leave the two rightmost pixels without one.
    if (current >= 0 && current < barCount && x >= BarToX(current) && x < width)
        return current;
    return std::nullopt;
}

bool ChartGeometry::InPlotArea(int32_t x, int32_t y) const
{
    const int64_t oldestEdge
        = static_cast<int64_t>(width) - static_cast<int64_t>(current) * zoom.spacing - scrollOffset - 6;
    return x > oldestEdge && x >= axisWidth && y < panes.priceBottom;
}

int32_t ChartGeometry::ReferenceBar() const
{
    // For example, O 450 and S 6 give c − 75. FloorDivide also floors a negative offset, which a
    // scroll position beyond the maximum produces.
    return ClampToInt(current - FloorDivide(scrollOffset, zoom.spacing));
}

} // namespace tickvane
