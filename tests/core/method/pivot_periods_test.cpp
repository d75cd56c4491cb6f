/*
 * Checks how bars are grouped into weekly, monthly and quarterly pivot periods, how a period's
 * pivot and width are derived, how a ladder of levels with side lines is laid over a price pane,
 * and how weekly stop suggestions come from the last complete week. Grouping tests build bars by
 * hand, pass a calendar built from them, and vary the current bar index to see running periods
 * kept or dropped. Ladder and stop tests feed pivots and period lists in directly.
 */
#include "core/data/price_series.h"
#include "core/method/pivot_periods.h"
#include "core/method/sorvik_settings.h"
#include "core/method/stop_suggestions.h"
#include "method_test_support.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::At;
using test::Bar;

class PivotPeriods : public test::NewYorkTime { };

TEST_F(PivotPeriods, WeeksFromSundayAlsoBreakAtAGapOfAWeek)
{
    const std::vector<PriceBar> bars {
        Bar(At("2024-02-29 10:00"), 11, 10, 12, 11), // Thursday
        Bar(At("2024-03-01 10:00"), 11, 9, 13, 12),
        Bar(At("2024-03-04 10:00"), 12, 11, 15, 14), // Monday: a new week
        Bar(At("2024-03-05 10:00"), 13, 12, 16, 13),
        Bar(At("2024-03-06 10:00"), 12, 10, 14, 11), // Wednesday
        Bar(At("2024-03-14 10:00"), 21, 20, 22, 21), // Thursday of the week after next
        Bar(At("2024-03-15 10:00"), 21, 19, 23, 22),
        Bar(At("2024-03-18 10:00"), 18, 18, 19, 18.5),
    };
    const BarCalendar calendar = test::CalendarOf(bars);
    PivotPeriodList weeks;
    // The third argument is the current bar index; at 7 the Monday bar opens a week that is still
    // running.
    BuildPivotPeriods(bars, calendar, 7, PeriodKind::Week, weeks);
    // Each period reads as low, high, close, first and last index: bars 0 and 1 give low 9, high
    // 13 and bar 1's close 12.
    const std::vector<PivotPeriod> three { { 9, 13, 12, 0, 1 }, { 10, 16, 11, 2, 4 }, { 19, 23, 22, 5, 6 } };
    EXPECT_EQ(weeks.periods, three) << "a running week of one bar is left out";
    EXPECT_EQ(weeks.completeCount, 3);

    // At 6 the week of bars 5 and 6 is the running one: it stays in the list but no longer counts
    // as complete.
    BuildPivotPeriods(bars, calendar, 6, PeriodKind::Week, weeks);
    EXPECT_EQ(weeks.periods, three) << "a running week of two bars is kept";
    EXPECT_EQ(weeks.completeCount, 2);

    // At 5 that running week holds bar 5 alone and is dropped, leaving the two weeks before it.
    BuildPivotPeriods(bars, calendar, 5, PeriodKind::Week, weeks);
    EXPECT_EQ(weeks.periods.size(), 2u);
}

TEST_F(PivotPeriods, MonthsAndCalendarQuarters)
{
    std::vector<PriceBar> bars;
    // Each bar is flat at 10 plus its index, and 29 March closes both March and the first quarter.
    for (const char* day :
        { "2024-01-30", "2024-01-31", "2024-02-01", "2024-03-29", "2024-04-01", "2024-04-02" })
        bars.push_back(test::Flat(At(std::string(day) + " 00:00"), 10 + static_cast<double>(bars.size())));
    const BarCalendar calendar = test::CalendarOf(bars);
    PivotPeriodList months;
    BuildPivotPeriods(bars, calendar, 5, PeriodKind::Month, months);
    EXPECT_EQ(months.periods,
        (std::vector<PivotPeriod> {
            { 10, 11, 11, 0, 1 }, { 12, 12, 12, 2, 2 }, { 13, 13, 13, 3, 3 }, { 14, 15, 15, 4, 5 } }));
    PivotPeriodList quarters;
    BuildPivotPeriods(bars, calendar, 5, PeriodKind::Quarter, quarters);
    EXPECT_EQ(quarters.periods, (std::vector<PivotPeriod> { { 10, 13, 13, 0, 3 }, { 14, 15, 15, 4, 5 } }));
}

TEST(PivotLadder, PivotAndWidth)
{
    // The pivot is (10 + 16 + 11) / 3, the mean of low, high and close; 13.5 is the mean of high
    // 16 and close 11, and the width is that mean minus the pivot.
    const Pivot pivot = PivotOf({ 10, 16, 11, 0, 4 });
    EXPECT_DOUBLE_EQ(pivot.p, 37.0 / 3);
    EXPECT_DOUBLE_EQ(pivot.w, 13.5 - 37.0 / 3);
}

TEST(PivotLadder, LevelsWithinThePaneEachWithTwoSideLines)
{
    const auto lines = PivotLadder({ 100, 1 }, 102.5, 98.2);
    std::vector<int32_t> steps;
    for (size_t k = 0; k < lines.size(); k += 3) {
        steps.push_back(lines[k].step);
        EXPECT_FALSE(lines[k].side);
        EXPECT_DOUBLE_EQ(lines[k + 1].price, lines[k].price + 0.2);
        EXPECT_DOUBLE_EQ(lines[k + 2].price, lines[k].price - 0.2);
        EXPECT_TRUE(lines[k + 1].side && lines[k + 2].side);
    }
    EXPECT_EQ(steps, (std::vector<int32_t> { 0, 1, 2, -1 }));
    EXPECT_DOUBLE_EQ(lines[9].price, 99);
}

TEST(PivotLadder, WidthBelowOneHundredThousandthDrawsNothing)
{
    EXPECT_TRUE(PivotLadder({ 100, 0.000009 }, 101, 99).empty());
    EXPECT_TRUE(PivotLadder({ 100, 0 }, 101, 99).empty());
    EXPECT_FALSE(PivotLadder({ 100, 0.00001 }, 101, 99).empty());
}

TEST(PivotLadder, FarOffAndDenseLaddersStayBounded)
{
    const auto dense = PivotLadder({ 100, 0.00001 }, 200, 0);
    // Across 0 to 200 a width of 0.00001 would give millions of levels; the list stops at twice
    // MaximumLadderSteps levels, three lines each.
    EXPECT_EQ(dense.size(), 3u * 2 * MaximumLadderSteps);

    // A pivot far below the pane: only the levels near it are listed, and they are exact.
    const auto far = PivotLadder({ 100, 1 }, 1000, 999);
    ASSERT_FALSE(far.empty());
    // Level 999 is step 899; the listing begins at most two steps below it and ends at step 900,
    // price 1000, the pane's top.
    EXPECT_GE(far.front().step, 897);
    bool has999 = false;
    for (const LadderLine& line : far)
        has999 = has999 || (!line.side && line.price == 999);
    EXPECT_TRUE(has999);
    EXPECT_EQ(far.back().step, 900);
}

// ---------------------------------------------------------------------------------------------
// Weekly stop suggestions, from a complete week with P = 100 and w = 1 (s = 0.2).

struct WeeklyStopCase {
    const char* name;
    double close;
    StopSuggestion expected;
};

class WeeklyStops : public test::NewYorkTime, public testing::WithParamInterface<WeeklyStopCase> {
protected:
    void Prepare(double close)
    {
        series.hasTime = true;
        series.methodSettings[SorvikSettings::WP20] = 1;
        series.bars = { test::Flat(At("2024-03-11 10:00"), close) };
        series.current = 0;
        // The complete week gives P = (98 + 103 + 99) / 3 = 100 and w = (103 + 99) / 2 − 100 = 1;
        // the second entry is a running week, outside completeCount 1.
        results.weeks.periods = { { 98, 103, 99, 0, 0 }, { 0, 0, 0, 1, 2 } };
        results.weeks.completeCount = 1;
    }
    PriceSeries series;
    MethodResults results;
};

TEST_P(WeeklyStops, NearestLadderLevelAndTheStopsAroundIt)
{
    const WeeklyStopCase& c = GetParam();
    Prepare(c.close);
    const auto stops = SuggestWeeklyStops(results, series);
    ASSERT_TRUE(stops.has_value());
    EXPECT_EQ(stops->side, c.expected.side);
    EXPECT_NEAR(stops->first, c.expected.first, 1e-4);
    EXPECT_NEAR(stops->second, c.expected.second, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Ladder, WeeklyStops,
    testing::Values(WeeklyStopCase { "JustAboveThePivot", 100.1, { 0, 100.2f, 100 } },
        WeeklyStopCase { "WellAboveThePivot", 100.5, { 1, 100.8f, 100.2f } },
        WeeklyStopCase { "JustUnderTheThirdLevel", 102.9, { 1, 103, 102.8f } },
        WeeklyStopCase { "BelowThePivot", 99.5, { 0, 99.8f, 99.2f } },
        WeeklyStopCase { "JustUnderTheFirstLevelDown", 98.9, { 1, 99, 98.8f } },
        WeeklyStopCase { "FarAboveThePivot", 1000, { 0, 1000.2f, 1000 } }),
    test::CaseName<WeeklyStopCase>);

TEST_F(WeeklyStops, NoneWithoutACompleteWeekOrWithAFlatOne)
{
    Prepare(100);
    results.weeks.completeCount = 0;
    EXPECT_FALSE(SuggestWeeklyStops(results, series).has_value());
    results.weeks.completeCount = 1;
    // Equal low, high and close give w = (100 + 100) / 2 − 100 = 0.
    results.weeks.periods[0] = { 100, 100, 100, 0, 0 };
    EXPECT_FALSE(SuggestWeeklyStops(results, series).has_value());
    // Prepare is called again so the complete week is restored before only the switch is turned
    // off.
    Prepare(100);
    series.methodSettings[SorvikSettings::WP20] = 0;
    EXPECT_FALSE(SuggestWeeklyStops(results, series).has_value());
}

} // namespace
} // namespace tickvane
