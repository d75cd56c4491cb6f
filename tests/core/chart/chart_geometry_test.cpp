/*
 * Checks the chart's pixel geometry: zoom levels and their bar spacing, the scroll range and
 * offset, and ChartGeometry built from GeometryInputs. ChartGeometry maps bars to x and back,
 * picks the bar a click or hover lands on, and bounds the plot area. Further tables pin how
 * indicator panes stack under the price pane, which panes the settings switch on, how the price
 * axis widens, and how values round to pixels. Most cases use a 900 × 600 window with a 50-pixel
 * axis, so their numbers can be traced by hand.
 */
#include "core/chart/chart_geometry.h"
#include "core/chart/indicator_settings.h"
#include "core/data/price_series.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tickvane {
namespace {

// One zoom row. Going by the other tests, the expected metrics read as level, spacing S, left
// tick, right tick R and pen width, with S = 6 and R = 2 at level 2.
struct ZoomCase {
    std::string name;
    int32_t zoom;
    BarStyle style;
    ZoomMetrics expected;
};
void PrintTo(const ZoomCase& c, std::ostream* os)
{
    *os << c.name;
}

class Zoom : public testing::TestWithParam<ZoomCase> { };

TEST_P(Zoom, SpacingTicksAndPen)
{
    const ZoomMetrics m = MetricsForZoom(GetParam().zoom, GetParam().style);
    const ZoomMetrics& e = GetParam().expected;
    EXPECT_EQ(m.level, e.level);
    EXPECT_EQ(m.spacing, e.spacing);
    EXPECT_EQ(m.leftTick, e.leftTick);
    EXPECT_EQ(m.rightTick, e.rightTick);
    EXPECT_EQ(m.penWidth, e.penWidth);
}

// Stored zoom values are clamped into levels 1 … 4, so 0 acts as 1 and 9 as 4. Candlesticks are
// never shown at level 1, only from level 2 up.
INSTANTIATE_TEST_SUITE_P(Levels, Zoom,
    testing::Values(ZoomCase { "Level1", 1, BarStyle::Bars, { 1, 3, 1, 2, 1 } },
        ZoomCase { "Level2", 2, BarStyle::Bars, { 2, 6, 2, 2, 2 } },
        ZoomCase { "Level3", 3, BarStyle::Bars, { 3, 12, 4, 4, 3 } },
        ZoomCase { "Level4", 4, BarStyle::Bars, { 4, 30, 10, 10, 4 } },
        ZoomCase { "Level1WithCandlesticksShowsLevel2", 1, BarStyle::Candlesticks, { 2, 6, 2, 2, 2 } },
        ZoomCase { "Level4WithCandlesticks", 4, BarStyle::Candlesticks, { 4, 30, 10, 10, 4 } },
        ZoomCase { "StoredZeroIsLevel1", 0, BarStyle::Bars, { 1, 3, 1, 2, 1 } },
        ZoomCase { "StoredNineIsLevel4", 9, BarStyle::Bars, { 4, 30, 10, 10, 4 } }),
    [](const auto& info) { return info.param.name; });

// One scrolling row: window width, axis width, current bar, spacing and scroll position go in, and
// the expected range and offset come out.
struct ScrollCase {
    std::string name;
    int32_t width, axis, current, spacing, position;
    ScrollRange range;
    int32_t offset;
};
void PrintTo(const ScrollCase& c, std::ostream* os)
{
    *os << c.name;
}

class Scrolling : public testing::TestWithParam<ScrollCase> { };

TEST_P(Scrolling, RangeAndOffset)
{
    const ScrollCase& c = GetParam();
    const ScrollRange range = ScrollRangeFor(c.width, c.axis, c.current, c.spacing);
    EXPECT_EQ(range.scrollable, c.range.scrollable);
    EXPECT_EQ(range.maximum, c.range.maximum);
    EXPECT_EQ(ScrollOffsetFor(c.width, c.axis, c.current, c.spacing, c.position), c.offset);
}

// The bars need current · spacing pixels and the window shows width − axis; the maximum is their
// difference, and the offset is maximum − position. AtTheEnd needs 200·6 = 1200 against 850, so
// the maximum is 350 and the offset 0, while InBetween gives 350 − 100 = 250. WideAxis needs 2400
// against 830, giving 1570. ExactlyFillingTheWidth is 600 against 600, scrollable with maximum 0,
// while BarsFit, 600 against 850, is not scrollable.
INSTANTIATE_TEST_SUITE_P(Bars, Scrolling,
    testing::Values(ScrollCase { "BarsFit", 900, 50, 100, 6, 0, { false, 0 }, 0 },
        ScrollCase { "ExactlyFillingTheWidth", 650, 50, 100, 6, 0, { true, 0 }, 0 },
        ScrollCase { "AtTheEnd", 900, 50, 200, 6, 350, { true, 350 }, 0 },
        ScrollCase { "AtTheStart", 900, 50, 200, 6, 0, { true, 350 }, 350 },
        ScrollCase { "InBetween", 900, 50, 200, 6, 100, { true, 350 }, 250 },
        ScrollCase { "WideAxis", 900, 70, 200, 12, 0, { true, 1570 }, 1570 }),
    [](const auto& info) { return info.param.name; });

// Builds the geometry for a 900 × 600 window with a 50-pixel axis, at zoom 2 unless another zoom
// is given, so the spacing is 6 pixels.
ChartGeometry Geometry(int32_t current, int32_t barCount, int32_t scrollPosition, int32_t zoom = 2)
{
    GeometryInputs inputs;
    inputs.width = 900;
    inputs.height = 600;
    inputs.zoom = zoom;
    inputs.current = current;
    inputs.barCount = barCount;
    inputs.scrollPosition = scrollPosition;
    inputs.axisWidth = 50;
    return ChartGeometry::Compute(inputs);
}

// xLast is width − R − 1, and a bar lies (current − bar) · S left of it, shifted right by the
// scroll offset. Bar 51 is 149 bars back, at 897 − 894 = 3, and bar 50 at −3 falls outside. Scroll
// position 100 gives offset 250, pushing the current bar to 1147. At zoom 4, R = 10 gives xLast
// 889.
TEST(ChartGeometry, CurrentBarSitsAtXLastUnlessScrolled)
{
    const ChartGeometry atEnd = Geometry(200, 300, 350);
    EXPECT_EQ(atEnd.xLast, 900 - 2 - 1);
    EXPECT_EQ(atEnd.scrollOffset, 0);
    EXPECT_EQ(atEnd.BarToX(200), 897);
    EXPECT_EQ(atEnd.BarToX(199), 891);
    EXPECT_EQ(atEnd.BarToX(51), 897 - 149 * 6);
    EXPECT_TRUE(atEnd.BarInView(200));
    EXPECT_FALSE(atEnd.BarInView(50)); // x = −3
    EXPECT_EQ(atEnd.ReferenceBar(), 200);

    const ChartGeometry scrolled = Geometry(200, 300, 100);
    EXPECT_EQ(scrolled.scrollOffset, 250);
    EXPECT_EQ(scrolled.BarToX(200), 897 + 250);
    EXPECT_FALSE(scrolled.BarInView(200));
    EXPECT_EQ(scrolled.ReferenceBar(), 200 - 41); // ⌊250 / 6⌋

    EXPECT_EQ(Geometry(200, 300, 0, 4).xLast, 900 - 10 - 1);
}

// ScrollToNewestBar sets the position to current · S − width + axis, here 400·6 − 900 + 50 = 1550,
// with the axis width left at the value this expectation assumes. That position is the scroll
// maximum, so the offset is 0 and bar 400 sits exactly at xLast.
TEST(ChartGeometry, ScrollingToTheNewestBarPutsItAtXLast)
{
    GeometryInputs inputs;
    inputs.width = 900;
    inputs.height = 600;
    inputs.zoom = 1;
    inputs.style = BarStyle::Candlesticks; // shown at zoom 2: 6 pixels a bar
    inputs.current = 400;
    inputs.barCount = 500;
    inputs.ScrollToNewestBar();
    EXPECT_EQ(inputs.scrollPosition, 400 * 6 - 900 + 50);
    const ChartGeometry g = ChartGeometry::Compute(inputs);
    EXPECT_EQ(g.scrollOffset, 0);
    EXPECT_EQ(g.BarToX(400), g.xLast);
}

// One position row: bar is what XToBar, used for clicks, must return, and hover is what HoverBar
// must return; nullopt means no bar.
struct BarAtCase {
    std::string name;
    int32_t scrollPosition;
    int32_t x;
    std::optional<int32_t> bar;
    std::optional<int32_t> hover;
};
void PrintTo(const BarAtCase& c, std::ostream* os)
{
    *os << c.name;
}

class BarUnderX : public testing::TestWithParam<BarAtCase> { };

// A bar owns the S columns ending at its own x, so at scroll 350 bar 200 owns 892 … 897 and bar
// 199 owns 886 … 891. The hover first moves x left by ⌊S/2⌋ − 1, which picks the bar whose column
// is nearest. Right of the current bar the hover still gives the current bar, while a click there
// finds nothing.
TEST_P(BarUnderX, PicksTheBarOrNone)
{
    // c = 200 of 300 bars (100 bars after the current one exist but are not shown), S = 6.
    const ChartGeometry g = Geometry(200, 300, GetParam().scrollPosition);
    EXPECT_EQ(g.XToBar(GetParam().x), GetParam().bar);
    EXPECT_EQ(g.HoverBar(GetParam().x), GetParam().hover);
}

// In ScrolledToTheFirstBar, position 0 gives offset 350, so bar 0 lies at 897 − 1200 + 350 = 47
// and owns 42 … 47. Column 41 is left of every bar, for the click and the hover alike.
INSTANTIATE_TEST_SUITE_P(Positions, BarUnderX,
    testing::Values(BarAtCase { "OnTheCurrentBar", 350, 897, 200, 200 },
        BarAtCase { "FiveLeftOfIt", 350, 892, 200, 199 }, // hover: the bar under 892 − 3 + 1
        BarAtCase { "TwoLeftOfIt", 350, 895, 200, 200 }, BarAtCase { "SixLeftOfIt", 350, 891, 199, 199 },
        BarAtCase { "RightOfTheCurrentBarIsNotTheNextBar", 350, 899, std::nullopt, 200 },
        BarAtCase { "LeftOfTheFirstBar", 350, -400, std::nullopt, std::nullopt },
        // O = 250: bar 159 lies at 901, so 897 belongs to it but is nearer bar 158 for the hover.
        BarAtCase { "ScrolledBack", 100, 897, 159, 158 },
        BarAtCase { "ScrolledToTheFirstBar", 0, 47, 0, 0 }, // O = 350
        BarAtCase { "JustLeftOfTheFirstBar", 0, 41, std::nullopt, std::nullopt }),
    [](const auto& info) { return info.param.name; });

// At S = 3 the hover shift ⌊3/2⌋ − 1 is 0, so bar 400 is hovered from 895 to 897. Columns 898 and
// 899, right of the current bar, still hover it.
TEST(ChartGeometry, AtZoomOneTheRightmostPixelsHoverTheCurrentBar)
{
    GeometryInputs inputs;
    inputs.width = 900;
    inputs.height = 600;
    inputs.zoom = 1; // S = 3, R = 2: the current bar at 897
    inputs.current = 400;
    inputs.barCount = 500;
    inputs.ScrollToNewestBar();
    const ChartGeometry g = ChartGeometry::Compute(inputs);
    ASSERT_EQ(g.BarToX(400), 897);
    for (int32_t x : { 895, 897, 898, 899 })
        EXPECT_EQ(g.HoverBar(x), 400) << "x " << x;
    EXPECT_EQ(g.HoverBar(894), 399);
    EXPECT_EQ(g.HoverBar(900), std::nullopt); // outside the window
    EXPECT_EQ(g.XToBar(899), std::nullopt); // clicks there still start nothing

    // Scrolled back, right of the window's newest shown bar lies the next bar, not the current.
    inputs.scrollPosition -= 30;
    // Scrolling back 30 pixels, ten bars at S = 3, puts bar 390 at 897, so 899 hovers bar 391, the
    // bar after the newest one shown.
    const ChartGeometry back = ChartGeometry::Compute(inputs);
    EXPECT_EQ(back.HoverBar(899), 391);
}

// The left edge is one column past the oldest bar, 595 here, or the axis width, 50, once the bars
// reach further left. The lower edge is the price pane's bottom, 510 with the volume pane on, and
// row 510 itself is already outside.
TEST(ChartGeometry, PlotAreaIsRightOfTheOldestBarOffTheAxisAbovePricePane)
{
    GeometryInputs inputs;
    inputs.width = 900;
    inputs.height = 600;
    inputs.current = 50; // the bars fit: the oldest lies at 900 − 300 − 6
    inputs.barCount = 60;
    inputs.panes.volume = true;
    const ChartGeometry g = ChartGeometry::Compute(inputs);
    ASSERT_EQ(g.panes.priceBottom, 510);
    EXPECT_TRUE(g.InPlotArea(600, 100));
    EXPECT_FALSE(g.InPlotArea(594, 100));
    EXPECT_TRUE(g.InPlotArea(595, 509));
    EXPECT_FALSE(g.InPlotArea(595, 510));

    inputs.current = 500; // many bars: the axis strip limits it
    const ChartGeometry wide = ChartGeometry::Compute(inputs);
    EXPECT_TRUE(wide.InPlotArea(50, 10));
    EXPECT_FALSE(wide.InPlotArea(49, 10));
}

struct PaneCase {
    std::string name;
    PaneSwitches panes;
    int32_t priceBottom;
    std::vector<std::pair<std::string, PaneBand>> bands;
};
void PrintTo(const PaneCase& c, std::ostream* os)
{
    *os << c.name;
}

class Panes : public testing::TestWithParam<PaneCase> { };

// Each pane is 75 rows, and the 15-row date strip sits directly under the price pane. With all
// five panes, 600 − 375 = 225 is the top of the stack and 210 the price pane's bottom, while price
// alone ends at 585. Any band missing from a row's expected list must be hidden.
TEST_P(Panes, StackUnderThePricePane)
{
    const PaneLayout layout = PaneLayout::For(600, GetParam().panes);
    EXPECT_EQ(layout.priceBottom, GetParam().priceBottom);
    EXPECT_EQ(layout.dateStrip.top, GetParam().priceBottom);
    EXPECT_EQ(layout.dateStrip.bottom, GetParam().priceBottom + 15);
    const std::vector<std::pair<std::string, const PaneBand*>> all { { "stochastics", &layout.stochastics },
        { "dmi", &layout.dmi }, { "rsi", &layout.rsi }, { "macd", &layout.macd },
        { "volume", &layout.volume } };
    for (const auto& [name, band] : all) {
        const auto expected = std::find_if(GetParam().bands.begin(), GetParam().bands.end(),
            [&](const auto& entry) { return entry.first == name; });
        if (expected == GetParam().bands.end()) {
            EXPECT_FALSE(band->shown) << name;
            continue;
        }
        EXPECT_TRUE(band->shown) << name;
        EXPECT_EQ(band->top, expected->second.top) << name;
        EXPECT_EQ(band->bottom, expected->second.bottom) << name;
    }
}

// Shown panes stack in a fixed order from top to bottom: stochastics, DMI, RSI, MACD, volume.
// Volume, whenever it is on, therefore takes 525 … 600.
INSTANTIATE_TEST_SUITE_P(Layouts, Panes,
    testing::Values(PaneCase { "PriceOnly", {}, 585, {} },
        PaneCase { "VolumeAtTheBottom", { true, false, false, false, false }, 510,
            { { "volume", { true, 525, 600 } } } },
        PaneCase { "RsiAndMacd", { false, true, true, false, false }, 435,
            { { "rsi", { true, 450, 525 } }, { "macd", { true, 525, 600 } } } },
        PaneCase { "All", { true, true, true, true, true }, 210,
            { { "stochastics", { true, 225, 300 } }, { "dmi", { true, 300, 375 } },
                { "rsi", { true, 375, 450 } }, { "macd", { true, 450, 525 } },
                { "volume", { true, 525, 600 } } } }),
    [](const auto& info) { return info.param.name; });

// Setting only stoKPeriod or only macdSlow leaves those panes hidden until stoDPeriod and macdFast
// are set as well. The volume pane hides when showVolume is 0 or when the second argument is
// false.
TEST(Panes, ComeFromTheSettings)
{
    IndicatorSettings s;
    s.stoKPeriod = 14; // the stochastics pane follows the %D period
    s.dmiPeriod = 1;
    s.macdSlow = 26; // and MACD the fast period
    PaneSwitches panes = PaneSwitches::For(s, true);
    EXPECT_TRUE(panes.volume);
    EXPECT_FALSE(panes.stochastics);
    EXPECT_TRUE(panes.dmi);
    EXPECT_FALSE(panes.macd);
    EXPECT_FALSE(panes.rsi);
    s.stoDPeriod = 3;
    s.macdFast = 12;
    s.showVolume = 0;
    panes = PaneSwitches::For(s, true);
    EXPECT_FALSE(panes.volume);
    EXPECT_TRUE(panes.stochastics);
    EXPECT_TRUE(panes.macd);
    s.showVolume = 1;
    EXPECT_FALSE(PaneSwitches::For(s, false).volume);
}

// With two decimals the axis is 50 up to 999.99 and 60 from 1000; three decimals alone make 60,
// and four decimals with a four-digit price make 70. AxisWidthFor combines the series' decimals
// with its highest price up to the current bar: at current 1 the top is 990, and at current 2 the
// 1010 high widens it.
TEST(AxisWidth, WidensForDecimalsAndFourDigitPrices)
{
    EXPECT_EQ(AxisWidth(2, 50), 50);
    EXPECT_EQ(AxisWidth(2, 999.99f), 50);
    EXPECT_EQ(AxisWidth(2, 1000), 60);
    EXPECT_EQ(AxisWidth(3, 1.2f), 60);
    EXPECT_EQ(AxisWidth(4, 1200), 70);

    // A series only widens it for prices already seen, not for prices still to come.
    PriceSeries series;
    series.bars
        = { { 0, 900, 900, 900, 900, 0 }, { 1, 990, 990, 990, 990, 0 }, { 2, 1010, 1010, 1010, 1010, 0 } };
    series.current = 1;
    EXPECT_EQ(AxisWidthFor(series), 50);
    series.current = 2;
    EXPECT_EQ(AxisWidthFor(series), 60);
    series.decimals = 3;
    EXPECT_EQ(AxisWidthFor(series), 70);

    // Of the current bar only what is shown counts: its open, or the day's price so far.
    series.decimals = 2;
    series.bars[2] = { 2, 990, 990, 1010, 1010, 0 };
    // The current bar's own high of 1010 is ignored. A revealedOpen of 990 keeps the axis narrow;
    // with no open revealed, midDayPrice decides, so 995 stays narrow and 1005 widens it.
    series.revealedOpen = 990;
    EXPECT_EQ(AxisWidthFor(series), 50);
    series.revealedOpen = 0;
    series.midDayPrice = 995;
    EXPECT_EQ(AxisWidthFor(series), 50);
    series.midDayPrice = 1005;
    EXPECT_EQ(AxisWidthFor(series), 60);
}

// Halves round away from zero on both sides, and 1e12, beyond the int32_t range, clamps to
// INT32_MAX.
TEST(RoundToPixel, HalfAwayFromZero)
{
    for (const auto& [value, pixel] : std::vector<std::pair<double, int32_t>> { { 2.5, 3 }, { 2.4999, 2 },
             { -2.5, -3 }, { -0.5, -1 }, { 0.5, 1 }, { -2.4, -2 }, { 1e12, INT32_MAX } })
        EXPECT_EQ(RoundToPixel(value), pixel) << value;
}

} // namespace
} // namespace tickvane
