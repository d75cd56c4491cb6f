/*
 * Tests the drawing-side helpers of the method: finding the level under the mouse, widening a
 * chart's price range by the method's results, and formatting label texts. Geometry and Scale map
 * bars and prices to pixels by hand-checkable rules. Bar 100 sits at x 600, six pixels a bar, so x
 * 360 is bar 60. A price p lands at y (110 − p)·10 + 1, so 105 is y 51. Expected labels and ranges
 * follow from these numbers.
 */
#include "core/method/level_labels.h"
#include "core/method/method_view.h"
#include "core/method/sorvik_settings.h"

#include <gtest/gtest.h>
#include <ostream>

namespace tickvane {
namespace {

using F = SorvikSettings::Field;

// Bars 0 … 100 on x 0 … 600; prices 90 … 110 on y 201 … 1 (ten pixels a unit), the pane 200 high.
ChartGeometry Geometry()
{
    ChartGeometry geometry;
    geometry.width = 620;
    geometry.current = 100;
    geometry.barCount = 101;
    geometry.xLast = 600;
    geometry.zoom.spacing = 6;
    geometry.panes.priceBottom = 200;
    return geometry;
}
constexpr PriceScale Scale { 110, 90, 10 };

TEST(LevelShown, StrictlyInsideThePricePane)
{
    // The pane's edge rows, y 0 and y 200, count as outside; y 2 and y 199 count as inside.
    EXPECT_TRUE(LevelShown(Scale, 200, 109.9)); // y 2
    EXPECT_FALSE(LevelShown(Scale, 200, 110.1)); // y 0
    EXPECT_TRUE(LevelShown(Scale, 200, 90.2)); // y 199
    EXPECT_FALSE(LevelShown(Scale, 200, 90.1)); // y 200
}

// Only the bar range is set; every level keeps its default.
SorvikDay Day(int32_t first, int32_t last)
{
    SorvikDay day;
    day.firstIndex = first;
    day.lastIndex = last;
    return day;
}

struct HoverCase {
    const char* name;
    int x;
    int y;
    const char* label; // "" for none
};

class LevelHover : public testing::TestWithParam<HoverCase> {
protected:
    void SetUp() override
    {
        // PDSH 108 lands on y 21, and x 200 is bar about 33, inside this record's bars 0 … 49.
        SorvikDay older = Day(0, 49);
        older.pdsh = 108;
        SorvikDay day = Day(50, 100);
        day.pdsh = 105; // y 51
        day.pdsl = 104.9f; // y 52
        day.orbh = 107; // y 31, from bar 60 on
        day.orbEndIndex = 60;
        day.zl = 95; // y 151
        results.days = { older, day };
        // The hover case at y 162 is one pixel from the low line at 161.
        results.r3Bands = { { 106, 94, 50, 100 } }; // y 41 and 161
        // P = 100, w = 10 for the second week: levels at y 101, 1 and 201, side lines at 81, 121, 21, 181.
        results.weeks.periods = { { 80, 120, 100, 0, 49 }, { 99, 100, 99.5f, 50, 100 } };
        results.weeks.completeCount = 1;
        // WP20 turns on the weekly levels; the others cover the day records and the R3 band.
        for (F field : { F::Chicago, F::Opening, F::Zone, F::R3, F::WP20 })
            settings[field] = 1;
    }
    MethodResults results;
    SorvikSettings settings;
};

TEST_P(LevelHover, WithinOnePixelOfTheLine)
{
    const HoverCase& c = GetParam();
    const auto label
        = FindHoveredLevel(results, settings, DataKind::Intraday, Geometry(), Scale, c.x, c.y, "%.2f");
    if (!*c.label) {
        EXPECT_FALSE(label.has_value()) << label->text;
        return;
    }
    ASSERT_TRUE(label.has_value());
    EXPECT_EQ(label->text, c.label);
    // The label is placed at the mouse position itself.
    EXPECT_EQ(label->x, c.x);
    EXPECT_EQ(label->y, c.y);
}

// x 400 is bar about 67, in the second record. x 300 is bar 50, before orbEndIndex 60, so ORBH is
// not yet drawn. x 601 lies past bar 100. y 80 is one pixel from the side line at 81, price 102 by
// the scale.
INSTANTIATE_TEST_SUITE_P(Method, LevelHover,
    testing::Values(HoverCase { "OnTheLine", 400, 51, "PDSH: 105.00" },
        HoverCase { "OnePixelAboveTakesTheFirstLevelInOrder", 400, 50, "PDSH: 105.00" },
        HoverCase { "OnePixelBelowTheSecondLevel", 400, 53, "PDSL: 104.90" },
        HoverCase { "TwoPixelsAwayShowsNothing", 400, 49, "" },
        HoverCase { "TheOlderRecordUnderTheMouse", 200, 21, "PDSH: 108.00" },
        HoverCase { "OpeningRangeOnlyAfterItsTenMinutes", 300, 31, "" },
        HoverCase { "OpeningRangeAfterItsTenMinutes", 360, 31, "ORBH: 107.00" },
        HoverCase { "ZoneLow", 400, 150, "ZL: 95.00" }, HoverCase { "R3Band", 400, 41, "R3 High: 106.00" },
        HoverCase { "R3BandLow", 400, 162, "R3 Low: 94.00" },
        HoverCase { "WeeklyPivot", 400, 101, "WP: 100.00" },
        HoverCase { "WeeklyLevelAbove", 400, 1, "WP+1 : 110.00" },
        HoverCase { "WeeklySideLine", 400, 80, "WP: 102.00" },
        HoverCase { "WeeklyLevelBelow", 400, 200, "WP-1: 90.00" },
        HoverCase { "RightOfEveryRecord", 601, 51, "" }),
    [](const testing::TestParamInfo<HoverCase>& info) { return std::string(info.param.name); });

TEST_F(LevelHover, NothingUnlessBothEndsOfTheRangeArePositive)
{
    PriceScale scale = Scale;
    // A bottom of zero makes the range not wholly positive, so nothing is found even on the PDSH
    // line.
    scale.bottom = 0;
    EXPECT_FALSE(FindHoveredLevel(results, settings, DataKind::Intraday, Geometry(), scale, 400, 51, "%.2f")
                     .has_value());
}

TEST_F(LevelHover, SwitchedOffLevelsAreNotFound)
{
    // Each level disappears once its switch is off, though its line is still hovered exactly.
    settings[F::Chicago] = 0;
    EXPECT_FALSE(FindHoveredLevel(results, settings, DataKind::Intraday, Geometry(), Scale, 400, 51, "%.2f")
                     .has_value());
    settings[F::R3] = 0;
    EXPECT_FALSE(FindHoveredLevel(results, settings, DataKind::Intraday, Geometry(), Scale, 400, 41, "%.2f")
                     .has_value());
}

// ---------------------------------------------------------------------------------------------

struct Range {
    float top;
    float bottom;
    bool operator==(const Range&) const = default;
};

void PrintTo(const Range& range, std::ostream* out)
{
    *out << range.bottom << " … " << range.top;
}

// WidenPriceRange changes a PriceRange in place; the wrapper copies the bounds in and back out so
// cases compare as values.
Range Widen(const MethodResults& results, const SorvikSettings& settings, DataKind kind, int32_t referenceBar,
    Range before)
{
    PriceRange range;
    range.top = before.top;
    range.bottom = before.bottom;
    WidenPriceRange(results, settings, kind, referenceBar, range);
    return { range.top, range.bottom };
}

TEST(PriceRange, ZoneAboveEveryBarRaisesTheTop)
{
    MethodResults results;
    SorvikDay day = Day(0, 100);
    // Both zone bounds lie outside 110 … 90, so the top rises to 120 and the bottom falls to 80.
    day.zh = 120;
    day.zl = 80;
    results.days = { day };
    SorvikSettings settings;
    settings[F::Zone] = 1;
    EXPECT_EQ(Widen(results, settings, DataKind::Intraday, 100, { 110, 90 }), (Range { 120, 80 }));
    results.days[0].zl = -1;
    EXPECT_EQ(Widen(results, settings, DataKind::Intraday, 100, { 110, 90 }), (Range { 120, 90 }))
        << "a missing ZL lowers nothing";
}

TEST(PriceRange, TheRecordAtTheReferenceBarAndTheSwitchesThatAreOn)
{
    MethodResults results;
    SorvikDay first = Day(0, 49);
    first.pdsh = 130;
    first.pdsl = 70;
    first.orah = 115;
    SorvikDay second = Day(50, 100);
    second.pdsh = 112;
    second.pdsl = 60;
    results.days = { first, second };
    SorvikSettings settings;
    settings[F::Chicago] = 1;
    // Bar 40 falls in the first record (0 … 49) and bar 80 in the second, so each picks its own
    // PDSH and PDSL.
    EXPECT_EQ(Widen(results, settings, DataKind::Intraday, 40, { 110, 90 }), (Range { 130, 70 }));
    EXPECT_EQ(Widen(results, settings, DataKind::Intraday, 80, { 110, 90 }), (Range { 112, 60 }));
    EXPECT_EQ(Widen(results, settings, DataKind::Daily, 40, { 110, 90 }), (Range { 110, 90 }))
        << "day records count only for intraday data";
    settings[F::Chicago] = 0;
    // Opening uses ORAH 115, which raises only the top, while the bottom stays at 90.
    settings[F::Opening] = 1;
    EXPECT_EQ(Widen(results, settings, DataKind::Intraday, 40, { 110, 90 }), (Range { 115, 90 }));
}

TEST(PriceRange, WideWeekMakesTheRangeItsMiddlePlusMinus1Point2W)
{
    MethodResults results;
    // The first week has P = 100 and w = 10.
    results.weeks.periods = { { 80, 120, 100, 0, 49 }, { 95, 105, 100, 50, 100 } };
    const SorvikSettings settings;
    // 3·w = 30 exceeds the range of 28: the range becomes 100 ± 12, narrower than before.
    EXPECT_EQ(Widen(results, settings, DataKind::Intraday, 100, { 114, 86 }), (Range { 112, 88 }));
    EXPECT_EQ(Widen(results, settings, DataKind::Intraday, 100, { 116, 84 }), (Range { 116, 84 }))
        << "a range wider than 3·w stays";
    // Bar 40 lies in the first week.
    EXPECT_EQ(Widen(results, settings, DataKind::Intraday, 40, { 114, 86 }), (Range { 114, 86 }))
        << "the first week has no week before it";
}

TEST(PriceRange, BandsAndHalfYearRange)
{
    MethodResults results;
    results.r3Bands = { { 111, 85, 0, 10 }, { 150, 20, 11, 20 } };
    results.halfYearRanges = { { 300, 1, 0, 5 }, { 113, 89, 6, 16 } };
    // Settings are all off, yet the bands and half-year ranges still count. Only the entries
    // covering bar 10 are used: top 113 from the range and bottom 85 from the band. The 150/20 and
    // 300/1 entries do not cover that bar.
    EXPECT_EQ(Widen(results, SorvikSettings {}, DataKind::Daily, 10, { 110, 90 }), (Range { 113, 85 }));
}

// ---------------------------------------------------------------------------------------------

TEST(LevelLabels, TextsBesideTheLevels)
{
    // LevelLabelText joins the name and a colon with no space. HoverLabelText puts one space after
    // the colon.
    EXPECT_EQ(LevelLabelText("PDSC", "%.2f", 4512.25), "PDSC:4512.25");
    EXPECT_EQ(LevelLabelText("WP ", "%.4f", 1.2345), "WP :1.2345");
    EXPECT_EQ(HoverLabelText("WP+1 ", "%.1f", 99.25), "WP+1 : 99.2");
    // "%s%n" is not taken as the format, and the price comes out with two decimals.
    EXPECT_EQ(HoverLabelText("100%", "%s%n", 1), "100%: 1.00")
        << "only a price conversion is used as a format";
    EXPECT_EQ(PriceFormatFor(3), "%.3f");
    // Nine decimals are held to four.
    EXPECT_EQ(PriceFormatFor(9), "%.4f");

    SorvikDay day;
    day.target = 107;
    day.entry = 90;
    day.half = 81.5f;
    day.wmdSide = 1;
    // The side decides the order. Side 1 gives T, E, 50% top to bottom; side 0 gives the reverse,
    // with a trailing space after T; side -1 gives no text.
    EXPECT_EQ(GapSetupBoxText(day, "%.2f"), " T=107.00\r\n E=90.00\r\n 50%=81.50");
    day.wmdSide = 0;
    EXPECT_EQ(GapSetupBoxText(day, "%.2f"), " 50%=81.50\r\n E=90.00\r\n T=107.00 ");
    day.wmdSide = -1;
    EXPECT_EQ(GapSetupBoxText(day, "%.2f"), "");
}

} // namespace
} // namespace tickvane
