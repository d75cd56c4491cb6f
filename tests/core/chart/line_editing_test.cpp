#include "core/chart/line_editing.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tickvane {
namespace {

constexpr int32_t Day = 86'400;
constexpr int32_t T0 = 1'300'000'000;

TEST(LineEditing, ANewLineStartsAtTheClickAndFollowsTheDrag)
{
    TrendLine line = StartLine(TrendLine::AnyAngle, T0, 10.0f);
    EXPECT_EQ(line.time2, T0);
    EXPECT_EQ(line.price2, 10.0f);
    DragLineTo(line, T0 + 2 * Day, 12.0f);
    EXPECT_EQ(line.time2, T0 + 2 * Day);
    EXPECT_DOUBLE_EQ(line.slope, 2.0 / (2 * Day));

    // An end dragged to the left of the start lies one day after it.
    DragLineTo(line, T0 - 3 * Day, 8.0f);
    EXPECT_EQ(line.time2, T0 + Day);
    EXPECT_EQ(line.price2, 8.0f);
    EXPECT_DOUBLE_EQ(line.slope, -2.0 / Day);

    const TrendLine flat = StartLine(TrendLine::Horizontal, T0, 10.0f);
    EXPECT_EQ(flat.time2, T0 + 1);
}

TEST(LineEditing, HorizontalLinesFollowTheMouseUpAndDownAndVerticalLinesMoveInTime)
{
    TrendLine flat = StartLine(TrendLine::Horizontal, T0, 10.0f);
    DragLineTo(flat, T0 + 5 * Day, 11.5f);
    EXPECT_EQ(flat.price1, 11.5f);
    EXPECT_EQ(flat.price2, 11.5f);
    EXPECT_EQ(flat.slope, 0);
    DragLineTo(flat, T0, 11.0f);
    EXPECT_EQ(flat.time2, T0 + Day);

    TrendLine upright = StartLine(TrendLine::Vertical, T0, 10.0f);
    DragLineTo(upright, T0 + 4 * Day, 30.0f);
    EXPECT_EQ(upright.time1, T0 + 4 * Day);
    EXPECT_EQ(upright.time2, T0 + 5 * Day);
    EXPECT_EQ(upright.slope, 0);
}

struct HitCase {
    std::string name;
    TrendLine line;
    int32_t t;
    double price;
    bool hit;
};
void PrintTo(const HitCase& c, std::ostream* os)
{
    *os << c.name;
}

TrendLine Rising()
{
    // From 10 at T0 to 20 ten days later: 1 a day.
    TrendLine line = StartLine(TrendLine::AnyAngle, T0, 10.0f);
    DragLineTo(line, T0 + 10 * Day, 20.0f);
    return line;
}

TrendLine Flat()
{
    TrendLine line = StartLine(TrendLine::Horizontal, T0, 10.0f);
    DragLineTo(line, T0 + 10 * Day, 15.0f);
    return line;
}

TrendLine Upright()
{
    TrendLine line = StartLine(TrendLine::Vertical, T0, 10.0f);
    DragLineTo(line, T0 + 3 * Day, 10.0f);
    return line;
}

class LineHitTest : public testing::TestWithParam<HitCase> { };

TEST_P(LineHitTest, FindsTheLineWithinTwoPixelsOrTheTimeTolerance)
{
    // 10 pixels per dollar: two pixels are 0.2; daily data: two days.
    const LineTolerance tolerance = LineTolerance::For(10.0f, false);
    EXPECT_EQ(LineHit(GetParam().line, GetParam().t, GetParam().price, tolerance), GetParam().hit);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineHitTest,
    testing::Values(HitCase { "OnTheLine", Rising(), T0 + 5 * Day, 15.0, true },
        HitCase { "TwoPixelsAbove", Rising(), T0 + 5 * Day, 15.2, true },
        // Within the price tolerance of 0.2 no more, but 0.5 from the line is half a day of time.
        HitCase { "NearInTime", Rising(), T0 + 5 * Day, 15.5, true },
        HitCase { "FarAway", Rising(), T0 + 5 * Day, 18.0, false },
        // The extension right of the second anchor counts too.
        HitCase { "BeyondTheSecondAnchor", Rising(), T0 + 30 * Day, 40.0, true },
        // Left of the first anchor the line does not exist, though its extension would pass here.
        HitCase { "LeftOfTheFirstAnchor", Rising(), T0 - 5 * Day, 5.0, false },
        HitCase { "AtTheFirstAnchor", Rising(), T0, 10.0, false },
        // A horizontal line has no time at which it reaches another price: only its price counts.
        HitCase { "HorizontalOnIt", Flat(), T0 + 40 * Day, 15.1, true },
        HitCase { "HorizontalOffIt", Flat(), T0 + 2 * Day, 15.5, false },
        HitCase { "VerticalWithinTwoDays", Upright(), T0 + 3 * Day - 2 * Day, 99.0, true },
        HitCase { "VerticalLeftOfItToo", Upright(), T0 + 5 * Day, 1.0, true },
        HitCase { "VerticalTooFar", Upright(), T0 + 6 * Day, 10.0, false }),
    [](const auto& info) { return info.param.name; });

TEST(LineEditing, IntradayToleranceIsFourMinutesAndTheFirstLineHitWins)
{
    TrendLine a = StartLine(TrendLine::Vertical, T0, 10.0f);
    DragLineTo(a, T0, 10.0f);
    TrendLine b = a;
    const std::vector<TrendLine> lines { Rising(), a, b };
    const LineTolerance intraday = LineTolerance::For(10.0f, true);
    EXPECT_EQ(intraday.seconds, 240);
    EXPECT_EQ(FindLineAt(lines, T0 + 240, 99.0, intraday), 1u);
    EXPECT_EQ(FindLineAt(lines, T0 + 241, 99.0, intraday), std::nullopt);
    // A degenerate line (both anchors at one moment, never dragged) is never found and never divides
    // by zero.
    const std::vector<TrendLine> clicked { StartLine(TrendLine::AnyAngle, T0, 10.0f) };
    EXPECT_EQ(FindLineAt(clicked, T0 + Day, 10.0, intraday), std::nullopt);
    // Without a scale there is no price tolerance.
    EXPECT_EQ(LineTolerance::For(0.0f, false).price, 0.0);
}

TEST(LineEditing, ALineIsDrawnOnlyBetweenBarTimesAndReachesTheCurrentBar)
{
    std::vector<PriceBar> bars;
    for (int i = 0; i < 10; ++i)
        bars.push_back({ T0 + i * Day, 10, 9, 11, 10, 100 });
    TrendLine line = StartLine(TrendLine::AnyAngle, T0 + Day, 10.0f);
    DragLineTo(line, T0 + 3 * Day, 12.0f); // 1 a day
    const std::optional<LineSpan> span = DrawnLineSpan(line, bars, 7);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->firstBar, 1);
    EXPECT_DOUBLE_EQ(span->endPrice, 16.0); // at bar 7, six days on

    // Not drawn: an anchor between bars, an anchor after the current bar, a vertical line.
    TrendLine between = line;
    between.time2 += 3600;
    EXPECT_FALSE(DrawnLineSpan(between, bars, 7));
    // The hit test, working on times, still finds it.
    EXPECT_TRUE(LineHit(between, T0 + 2 * Day, 11.0, LineTolerance::For(10.0f, false)));
    EXPECT_FALSE(DrawnLineSpan(line, bars, 2));
    EXPECT_FALSE(DrawnLineSpan(Upright(), bars, 9));
    EXPECT_FALSE(DrawnLineSpan(line, {}, 0));
    EXPECT_EQ(BarAtTime(bars, T0 + 4 * Day), 4);
    EXPECT_EQ(BarAtTime(bars, T0 + 4 * Day + 1), std::nullopt);
}

TEST(LineEditing, FibonacciLevelsLieBetweenTheStartAndTheMouse)
{
    FibonacciLevels levels;
    EXPECT_FALSE(levels.Shown());
    levels.Start(100.0f);
    EXPECT_TRUE(levels.Shown());
    levels.DragTo(200.0f);
    EXPECT_FLOAT_EQ(levels.prices[0], 100.0f);
    EXPECT_FLOAT_EQ(levels.prices[1], 138.0f);
    EXPECT_FLOAT_EQ(levels.prices[2], 150.0f);
    EXPECT_FLOAT_EQ(levels.prices[3], 167.0f);
    EXPECT_FLOAT_EQ(levels.prices[4], 200.0f);
    levels.Clear();
    EXPECT_FALSE(levels.Shown());
}

} // namespace
} // namespace tickvane
