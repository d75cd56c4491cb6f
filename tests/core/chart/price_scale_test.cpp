#include "chart_test_bars.h"
#include "core/chart/pane_scales.h"
#include "core/chart/price_scale.h"
#include "core/data/price_series.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tickvane {
namespace {

using test::FlatBars;

// 900 wide at zoom 2: S = 6, xLast = 897; scrolled back from the newest bar by `back` pixels.
ChartGeometry Geometry(int32_t current, int32_t barCount, int32_t back = 0)
{
    return test::GeometryAt(current, barCount, 900, 2, back);
}

TEST(PriceRange, TakesTheBarsInViewAndTheFirstOneLeftOfIt)
{
    // 300 bars, c = 299: bars 150 … 299 lie at x ≥ 3, bar 149 at −3.
    std::vector<PriceBar> bars = FlatBars(std::vector<float>(300, 50));
    bars[149].low = 40; // the first bar left of the pane counts
    bars[148].high = 90; // the one after it does not
    bars[200].high = 60;
    bars[200].volume = 7000;
    bars[250].low = -5;
    bars[250].close = -1; // a negative close is skipped
    const PriceRange range = ScanPriceRange(bars, Geometry(299, 300).Limits());
    EXPECT_EQ(range.bottom, 40);
    EXPECT_EQ(range.top, 60);
    EXPECT_EQ(range.volumeMax, 7000);
}

TEST(PriceRange, SkipsBarsRightOfThePlotWhenScrolledBack)
{
    std::vector<PriceBar> bars = FlatBars(std::vector<float>(300, 50));
    bars[299].high = 99; // x = 897 + 12
    bars[298].high = 98; // x = 897 + 6
    bars[297].high = 70; // x = 897: counts
    const ChartGeometry g = Geometry(299, 300, 12);
    ASSERT_EQ(g.scrollOffset, 12);
    EXPECT_EQ(ScanPriceRange(bars, g.Limits()).top, 70);
}

TEST(PriceRange, OnlyThePartOfTheCurrentBarThatIsShownCounts)
{
    PriceSeries series;
    series.bars = FlatBars(std::vector<float>(100, 50));
    series.bars[99] = { 0, 50, 30, 80, 70, 10 };
    series.current = 99;
    const ChartGeometry g = Geometry(99, 100);
    series.revealedOpen = 50;
    const PriceScale openOnly = ComputePriceScale(series, g);
    EXPECT_FLOAT_EQ(openOnly.top, 50.7f); // one price: 50 ± 0.5, then the margin
    series.revealedOpen = 0;
    series.midDayPrice = 60;
    const PriceScale midDay = ComputePriceScale(series, g);
    EXPECT_FLOAT_EQ(midDay.top, 60 + 2);
    EXPECT_FLOAT_EQ(midDay.bottom, 50 - 2);
    series.midDayPrice = 0;
    EXPECT_FLOAT_EQ(ComputePriceScale(series, g).top, 80 + 10);
    // Bars after the current one never count.
    series.current = 98;
    EXPECT_FLOAT_EQ(ComputePriceScale(series, Geometry(98, 100)).top, 50.7f);
}

struct ScaleCase {
    std::string name;
    float bottom, top;
    float scaledBottom, scaledTop;
};
void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << c.name;
}

class Widening : public testing::TestWithParam<ScaleCase> { };

TEST_P(Widening, AddsTwentyPercentAndKeepsPositivePricesAboveZero)
{
    const ScaleCase& c = GetParam();
    PriceRange range;
    range.bottom = c.bottom;
    range.top = c.top;
    const PriceScale scale = ScaleForRange(range, 500);
    EXPECT_FLOAT_EQ(scale.bottom, c.scaledBottom);
    EXPECT_FLOAT_EQ(scale.top, c.scaledTop);
    EXPECT_FLOAT_EQ(scale.pixelsPerPrice, 500.0f / (c.scaledTop - c.scaledBottom));
    EXPECT_EQ(scale.ShowsZeroLine(), c.scaledBottom < 0);
}

INSTANTIATE_TEST_SUITE_P(Ranges, Widening,
    testing::Values(ScaleCase { "Ordinary", 10, 20, 8, 22 },
        ScaleCase { "PositiveNeverGoesBelowZero", 1, 11, 0, 13 },
        ScaleCase { "NegativeMinimumWidensFurther", -5, 5, -7, 7 },
        ScaleCase { "ZeroMinimumStaysZero", 0, 10, 0, 12 },
        // A single price would make the scale infinite: it is opened by 1 % first.
        ScaleCase { "SinglePrice", 10, 10, 9.86f, 10.14f }, ScaleCase { "SinglePriceZero", 0, 0, 0, 1.4f },
        ScaleCase { "NothingInView", 1'000'000, -1'000'000, 0, 1.2f }),
    [](const auto& info) { return info.param.name; });

TEST(PriceScale, PricesToPixelsAndBack)
{
    PriceScale scale;
    scale.top = 10;
    scale.bottom = 0;
    scale.pixelsPerPrice = 2;
    EXPECT_EQ(scale.PriceToY(10), 1);
    EXPECT_EQ(scale.PriceToY(8.25), 5); // 4.5 rounds up
    EXPECT_EQ(scale.PriceToY(11.25), -2); // −1.5 rounds away from zero
    EXPECT_EQ(scale.PriceToY(10.75), -1); // −0.5 as well
    EXPECT_EQ(scale.PriceToY(0), 21);
    EXPECT_DOUBLE_EQ(scale.YToPrice(4), 8);
    EXPECT_DOUBLE_EQ(scale.YToPrice(0), 10);
}

TEST(PriceScale, TheOverlaysContributionComesBeforeTheMargin)
{
    const std::vector<PriceBar> bars = FlatBars(std::vector<float>(100, 20));
    const ChartGeometry g = Geometry(99, 100);
    int32_t seenReference = -1;
    const PriceScale scale = ComputePriceScale(bars, g, [&](PriceRange& range, int32_t referenceBar) {
        seenReference = referenceBar;
        EXPECT_EQ(range.bottom, 20);
        EXPECT_EQ(range.top, 20);
        range.RaiseTop(30);
        range.RaiseTop(25); // lower than the top: no change
        range.LowerBottom(10);
    });
    EXPECT_EQ(seenReference, 99);
    EXPECT_FLOAT_EQ(scale.top, 34);
    EXPECT_FLOAT_EQ(scale.bottom, 6);
    EXPECT_FLOAT_EQ(scale.pixelsPerPrice, static_cast<float>(g.panes.priceBottom) / 28);

    // Without a contribution only the bars count: one price, opened by 1 % before the margin.
    EXPECT_FLOAT_EQ(ComputePriceScale(bars, g).top, 20.28f);
}

struct StepCase {
    double range;
    double step;
};

TEST(PriceGrid, StepTable)
{
    for (const StepCase& c : std::vector<StepCase> {
             { 1.0, 0.1 }, // 10 lines
             { 25, 2 }, // 12.5 lines, allowed up to 14 for this step
             { 27, 2 },
             { 29, 5 }, // 14.5 lines is too many even for 2
             { 0.00005, 0.00001 },
             { 3, 0.25 }, // 0.25 comes before 0.2 in the table
             { 0.0026, 0.00025 }, // 10.4 lines; 0.0002 would give 13
             { 13, 2 },
             { 6, 0.5 },
             { 60, 5 },
             { 1200, 100 },
             { 1300, 200 }, // nothing fits
             { 0.000001, 200 },
         })
        EXPECT_DOUBLE_EQ(PriceGridStep(c.range), c.step) << "range " << c.range;
}

TEST(PriceGrid, LinesAtMultiplesInsideThePricePane)
{
    PriceScale scale;
    scale.bottom = 10;
    scale.top = 10.32f;
    scale.pixelsPerPrice = static_cast<float>(300 / (10.32 - 10.0));
    const std::vector<double> lines = PriceGridLines(scale, 0.05, 300);
    // 10 itself lies at y = Yp + 1, below the pane.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NEAR(lines.front(), 10.05, 1e-9);
    EXPECT_NEAR(lines.back(), 10.3, 1e-9);

    scale.bottom = -1.5f;
    scale.top = 1.5f;
    scale.pixelsPerPrice = 100;
    EXPECT_EQ(PriceGridLines(scale, 0.5, 300), (std::vector<double> { -1, -0.5, 0, 0.5, 1 }));
}

IndicatorList ListOf(const std::vector<float>& values)
{
    IndicatorList list;
    list.SetSize(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        list[static_cast<int32_t>(i)] = { values[i], -1 };
    return list;
}

TEST(MacdPane, RangeOfTheValuesInViewWithZeroIncluded)
{
    // 200 entries, one per bar up to the current bar; at zoom 2 entries 50 … 199 lie in view.
    std::vector<float> line(200, 0.3f), histogram(200, 0.1f);
    line[10] = 50; // far left of the view: ignored
    line[120] = 0.9f;
    histogram[150] = -0.4f;
    const ChartGeometry g = Geometry(199, 250);
    const MacdScale scale = ComputeMacdScale(ListOf(line), ListOf(histogram), g);
    EXPECT_FLOAT_EQ(scale.maximum, 0.9f);
    EXPECT_FLOAT_EQ(scale.minimum, -0.4f);
    EXPECT_DOUBLE_EQ(scale.step, 0.25); // range 1.3
    const std::vector<double> guides = scale.GuideLines();
    EXPECT_EQ(guides, (std::vector<double> { 0, 0.25, 0.5, 0.75, -0.25 }));
    EXPECT_EQ(scale.ValueToY(scale.minimum, 600), 600);
    EXPECT_EQ(scale.ValueToY(scale.maximum, 600), 600 - 73);

    // Only positive values: the range still starts at 0.
    const MacdScale positive = ComputeMacdScale(ListOf(std::vector<float>(200, 2)), ListOf({}), g);
    EXPECT_EQ(positive.minimum, 0);
    EXPECT_EQ(positive.maximum, 2);
    EXPECT_DOUBLE_EQ(positive.step, 0.5);

    // Nothing but zeros: every value on the bottom line instead of a division by zero.
    const MacdScale flat = ComputeMacdScale(ListOf(std::vector<float>(200, 0)), ListOf({}), g);
    EXPECT_EQ(flat.ValueToY(0, 600), 600);
}

TEST(MacdPane, GridStepTable)
{
    for (const auto& [range, step] : std::vector<std::pair<double, double>> { { 0.49, 0.1 }, { 0.5, 0.2 },
             { 1.5, 0.25 }, { 3, 0.5 }, { 7.9, 1 }, { 8, 2 }, { 12, 4 }, { 40, 4 } })
        EXPECT_DOUBLE_EQ(MacdGridStep(range), step) << range;
}

TEST(DmiPane, ScaleTopFromTheLargestValueInView)
{
    const ChartGeometry g = Geometry(199, 250);
    std::vector<float> plus(200, 20), minus(200, 10), adx(200, 15);
    plus[0] = NoValue;
    EXPECT_EQ(DmiScaleTop(ListOf(plus), ListOf(minus), ListOf(adx), g), 30); // at least 30
    adx[180] = 45.7f;
    minus[20] = 95; // out of view
    EXPECT_EQ(DmiScaleTop(ListOf(plus), ListOf(minus), ListOf(adx), g), 50);
    plus[199] = 50;
    EXPECT_EQ(DmiScaleTop(ListOf(plus), ListOf(minus), ListOf(adx), g), 60);
    EXPECT_EQ(DmiGuideLines(50), (std::vector<int32_t> { 10, 20, 30, 40, 50 }));
}

TEST(Panes, ValueToPixel)
{
    EXPECT_EQ(PaneValueToY(50, 300, 100), 264); // 300 − 36.5, half away from zero
    EXPECT_EQ(PaneValueToY(100, 300, 100), 227);
    EXPECT_EQ(PaneValueToY(0, 300, 100), 300);
    EXPECT_EQ(PaneValueToY(30, 300, 60), 264);
}

} // namespace
} // namespace tickvane
