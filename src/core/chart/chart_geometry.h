#pragma once

#include "core/chart/view_limits.h"

#include <cstdint>
#include <optional>

namespace tickvane {

struct IndicatorSettings;
class PriceSeries;

enum class BarStyle { Bars, Candlesticks };

// A position in pixels, rounded half away from zero (2.5 → 3, −2.5 → −3) and kept in range.
int32_t RoundToPixel(double value);

// Bar spacing S and the open and close ticks L and R of a zoom level, and the bar pen width.
struct ZoomMetrics {
    int32_t level = 2; // 1 … 4, as shown
    int32_t spacing = 6;
    int32_t leftTick = 2;
    int32_t rightTick = 2;
    int32_t penWidth = 2;
};

// Levels outside 1 … 4 are brought inside; with candlesticks level 1 is shown as 2.
ZoomMetrics MetricsForZoom(int32_t zoom, BarStyle style);

// Which indicator panes are shown under the price pane.
struct PaneSwitches {
    bool volume = false; // the series has volumes and `ShowVolume` is set
    bool macd = false; // `MACDFast` ≥ 1
    bool rsi = false; // `RSIPeriod` ≥ 1
    bool dmi = false; // `DMIPeriod` ≥ 1
    bool stochastics = false; // `StoDPeriod` ≥ 1

    static PaneSwitches For(const IndicatorSettings& settings, bool seriesHasVolume);
};

// A horizontal band of the chart, from top (inclusive) to bottom, in pixels from the window top.
struct PaneBand {
    bool shown = false;
    int32_t top = 0;
    int32_t bottom = 0;
};

// Top to bottom: the price pane (0 … priceBottom, that is Yp), the date strip (15 high), then the
// panes that are on, 75 pixels each: stochastics, DMI, RSI, MACD, volume (ending at the bottom).
struct PaneLayout {
    static constexpr int32_t PaneHeight = 75;
    static constexpr int32_t DateStripHeight = 15;

    int32_t priceBottom = 0;
    PaneBand dateStrip, stochastics, dmi, rsi, macd, volume;

    static PaneLayout For(int32_t height, const PaneSwitches& panes);
};

// Width of the price-axis strip: 50, 60 when prices show more than 2 decimals, 10 more when the
// reference close is above 999.99. The reference is the highest close the user has seen (bars up
// to the current one), so the axis never hints at prices still to come.
int32_t AxisWidth(int32_t decimals, float referenceClose);
// The same for a series: its price decimals and the highest close of bars 0 … current.
int32_t AxisWidthFor(const PriceSeries& series);

// The horizontal scroll bar: range 0 … maximum when the bars do not fit (c·S ≥ W − A).
struct ScrollRange {
    bool scrollable = false;
    int32_t maximum = 0;
};
ScrollRange ScrollRangeFor(int32_t width, int32_t axisWidth, int32_t current, int32_t spacing);

// Scroll offset O: 0 while the bars fit (W − A ≥ c·S), else c·S − W − position + A (0 when the
// scroll bar is at its end).
int32_t ScrollOffsetFor(
    int32_t width, int32_t axisWidth, int32_t current, int32_t spacing, int32_t scrollPosition);

struct GeometryInputs {
    int32_t width = 0;
    int32_t height = 0;
    int32_t zoom = 2;
    BarStyle style = BarStyle::Bars;
    int32_t current = 0; // c
    int32_t barCount = 0;
    int32_t scrollPosition = 0; // horizontal scroll bar position
    int32_t axisWidth = 50; // A
    PaneSwitches panes;

    // The scroll bar at its end, the newest bar at the right edge: where a new series and every
    // step put it.
    void ScrollToNewestBar();
};

// Where everything of the chart lies, in pixels, computed once when the data, the size, the zoom
// or the scroll position changes; painting and mouse hit tests both read it.
struct ChartGeometry {
    int32_t width = 0; // W
    int32_t height = 0; // H
    int32_t axisWidth = 50; // A
    ZoomMetrics zoom;
    int32_t current = 0; // c
    int32_t barCount = 0;
    int32_t xLast = 0; // x of the current bar when not scrolled: W − R − 1
    int32_t scrollOffset = 0; // O
    PaneLayout panes;

    static ChartGeometry Compute(const GeometryInputs& inputs);

    // x(b) = xLast − (c − b)·S + O.
    int64_t BarToX(int32_t bar) const;
    // 0 ≤ x(b) ≤ W.
    bool BarInView(int32_t bar) const;
    // The bar under x: c − ⌊(O + xLast − x) / S⌋. None left of the first bar, and none right of
    // the current bar: bars after it are not shown, so they are never picked.
    std::optional<int32_t> XToBar(int32_t x) const;
    // The bar whose read-out the hover shows: the bar under x − S/2 + 1, and the current bar from
    // its x to the window's right edge.
    std::optional<int32_t> HoverBar(int32_t x) const;
    // Where clicks draw and the cross cursor shows: right of the oldest bar (x > W − c·S − O − 6),
    // not on the axis strip, above the price pane's bottom.
    bool InPlotArea(int32_t x, int32_t y) const;
    // The bar at the right end of the plot, c − ⌊O / S⌋.
    int32_t ReferenceBar() const;
    ViewLimits Limits() const { return { xLast, scrollOffset, zoom.spacing, width }; }
};

} // namespace tickvane
