/*
 * Checks the daily signal finders (half-year opening ranges, Veruzi crossings of the first week's
 * lines, switch-blade gaps and Mac Attack lines), along with the intraday Veruzi variant and the
 * Veruzi stop suggestions. The DailySignals fixture appends hand-made midnight bars and looks bars
 * up by date. Each test therefore tells a short price story and states the marks, ranges or lines
 * it must yield. Several finders are run again with an earlier current index to check what is
 * known at that bar.
 */
#include "core/data/price_series.h"
#include "core/method/half_year_ranges.h"
#include "core/method/mac_attack.h"
#include "core/method/signal_marks.h"
#include "core/method/sorvik_settings.h"
#include "core/method/stop_suggestions.h"
#include "method_test_support.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::At;
using test::Bar;
using test::BarAt;
using test::IndexAt;

class DailySignals : public test::NewYorkTime {
protected:
    void Day(const std::string& date, double open, double low, double high, double close)
    {
        bars.push_back(Bar(At(date + " 00:00"), open, low, high, close));
    }
    // Consecutive calendar days from `first`, `count` of them.
    void Days(const std::string& first, int count, double low, double high)
    {
        // Each day's bar sits 86400 seconds after the previous one and opens and closes at the
        // middle of its range.
        const DateValue start = At(first + " 00:00");
        for (int d = 0; d < count; ++d)
            bars.push_back(Bar(start + d * 86400, (low + high) / 2, low, high, (low + high) / 2));
    }
    int32_t Index(const std::string& date) { return IndexAt(bars, date + " 00:00"); }
    int32_t Last() const { return static_cast<int32_t>(bars.size()) - 1; }
    std::vector<PriceBar> bars;
};

TEST_F(DailySignals, HalfYearOpeningRangeTakesTheFirstBarAndTheTenAfterIt)
{
    Day("2023-12-29", 100, 50, 150, 100);
    const DateValue jan1 = At("2024-01-01 00:00");
    // Day d of January spans 99 − d to 101 + d, so a range's extremes come from its last counted
    // bar: d = 10 gives 89 and 111.
    for (int d = 0; d < 20; ++d)
        bars.push_back(Bar(jan1 + d * 86400, 100, 99 - d, 101 + d, 100));
    Day("2024-02-01", 100, 10, 300, 100);
    Day("2024-07-01", 195, 190, 200, 195);
    Day("2024-07-02", 195, 185, 205, 195);
    std::vector<HalfYearRange> ranges;
    FindHalfYearRanges(bars, test::CalendarOf(bars), Last(), ranges);
    // Ranges read as high, low, first and last index; July's 205 and 185 already take in 2 July,
    // while its last index stays at 1 July.
    EXPECT_EQ(ranges,
        (std::vector<HalfYearRange> { { 111, 89, Index("2024-01-01"), Index("2024-01-11") },
            { 205, 185, Index("2024-07-01"), Index("2024-07-01") } }))
        << "July has no tenth bar yet";

    // The last index is set by the tenth bar after the first; until then the range ends at its first.
    for (const auto& [current, last] : { std::pair { "2024-01-05", "2024-01-01" },
             std::pair { "2024-01-10", "2024-01-01" }, std::pair { "2024-01-11", "2024-01-11" } }) {
        FindHalfYearRanges(bars, test::CalendarOf(bars), Index(current), ranges);
        ASSERT_EQ(ranges.size(), 1u) << current;
        EXPECT_EQ(ranges[0].firstIndex, Index("2024-01-01")) << current;
        EXPECT_EQ(ranges[0].lastIndex, Index(last)) << current;
    }
    EXPECT_EQ(ranges[0].high, 111);
    FindHalfYearRanges(bars, test::CalendarOf(bars), Index("2024-01-05"), ranges);
    EXPECT_EQ(ranges[0].high, 105) << "the high and low follow every bar up to the tenth";
    EXPECT_EQ(ranges[0].low, 95);
}

TEST_F(DailySignals, VeruziMarksAfterTheFirstWeek)
{
    // The week of 4 March ranges from 90 to 110: its 15 % lines are 93 and 107.
    Day("2024-03-04", 100, 90, 100, 95);
    Day("2024-03-05", 92, 91.5, 96, 95); // would be a long mark, but there is no week before
    Day("2024-03-08", 100, 95, 110, 105);
    Day("2024-03-11", 92, 91.5, 96, 95); // opens low and crosses 93: long
    Day("2024-03-12", 92, 91.5, 92.9, 92); // stays under 93
    Day("2024-03-13", 108, 104, 108.5, 105); // opens high and crosses 107: short
    Day("2024-03-14", 100, 99, 101, 100);
    std::vector<SignalMark> marks;
    FindVeruziMarks(bars, test::CalendarOf(bars), Last(), marks);
    EXPECT_EQ(marks,
        (std::vector<SignalMark> { { Index("2024-03-11"), KlAlert }, { Index("2024-03-13"), KsAlert } }));
}

TEST_F(DailySignals, SwitchBladeGapsThatComeBackIntoThePreviousBar)
{
    // Each threshold is 15 % of the previous bar's range, measured back inside from the side of
    // the gap: 110 − 0.15 × 10 = 108.5, 108 + 0.15 × 4 = 108.6 and 109 − 0.15 × 3 = 108.55.
    Day("2024-03-04", 105, 100, 110, 105);
    Day("2024-03-05", 111, 108, 112, 109); // above 110, back under 108.5
    Day("2024-03-06", 107, 106, 109, 108); // under 108, back above 108.6
    Day("2024-03-07", 110, 108.6, 111, 110); // above 109, not under 108.55
    std::vector<SignalMark> marks;
    FindSwitchBladeMarks(bars, Last(), marks);
    // Marks read as bar index and type: the gap up on bar 1 gives type 1 and the gap down on bar 2
    // type 0, while bar 3's low stays above 108.55 and gives none.
    EXPECT_EQ(marks, (std::vector<SignalMark> { { 1, 1 }, { 2, 0 } }));
}

TEST_F(DailySignals, MacAttackLineAfterTenQuietBars)
{
    Day("2023-12-29", 100, 50, 150, 100); // the half-year before: never analysed
    Days("2024-01-01", 10, 98, 102); // the half-year's first ten bars
    // Index 0 is the December bar, so indices 1 and 2 are 1 and 2 January; widening them to 95 and
    // 105 is what 11 January's 94 and 22 January's 106 then go beyond.
    bars[1].low = 95;
    bars[2].high = 105;
    Day("2024-01-11", 95, 94, 100, 95); // a new low: pending
    Days("2024-01-12", 10, 96, 104); // ten quiet bars
    Day("2024-01-22", 105, 100, 106, 105); // a new high: pending, never confirmed
    Days("2024-01-23", 5, 96, 104);
    Days("2024-07-01", 3, 96, 104);
    const int32_t newLow = Index("2024-01-11");
    std::vector<AttackLine> lines;
    FindMacAttackLines(bars, test::CalendarOf(bars), Last(), lines);
    // A line reads as start index, end index and price: it starts at the new low's bar at its low
    // of 94 and runs to 27 January, the half-year's last bar, not into July.
    EXPECT_EQ(lines, (std::vector<AttackLine> { { newLow, Index("2024-01-27"), 94 } }));
    FindMacAttackLines(bars, test::CalendarOf(bars), Index("2024-01-25"), lines);
    EXPECT_EQ(lines, (std::vector<AttackLine> { { newLow, Index("2024-01-25"), 94 } }));
    FindMacAttackLines(bars, test::CalendarOf(bars), Index("2024-01-20"), lines);
    // At 20 January the quiet bars since the low, 12 to 20 January, are one short of ten.
    EXPECT_TRUE(lines.empty()) << "nine quiet bars";
}

// ---------------------------------------------------------------------------------------------

struct VeruziStopCase {
    const char* name;
    int32_t markType; // -1: no mark
    bool tradeOpen;
    bool atOpen;
    StopSuggestion expected;
};

class VeruziStops : public DailySignals, public testing::WithParamInterface<VeruziStopCase> { };

TEST_P(VeruziStops, FromTheMarkBarAndTheCurrentPrice)
{
    const VeruziStopCase& c = GetParam();
    PriceSeries series;
    series.methodSettings[SorvikSettings::Veruzi] = 1;
    // Bar 0 is the mark bar and bar 1 the current one; in the expected stops 88 is bar 1's low, 95
    // bar 0's low, 90 the revealed open and 110 bar 1's high.
    series.bars
        = { Bar(At("2024-03-11 00:00"), 100, 95, 105, 102), Bar(At("2024-03-12 00:00"), 90, 88, 110, 101) };
    series.current = 1;
    if (c.tradeOpen)
        series.trades.push_back({ series.bars[0].time, 0, 1, 1, 102, 0, 10, 0 });
    if (c.atOpen) {
        series.phase = -1;
        series.revealedOpen = 90;
    }
    MethodResults results;
    if (c.markType >= 0)
        results.veruziMarks = { { 0, c.markType } };
    const auto stops = SuggestVeruziStops(results, series);
    ASSERT_TRUE(stops.has_value());
    EXPECT_EQ(*stops, c.expected);
}

// With no mark a suggestion is still returned, holding −1 in all three fields.
INSTANTIATE_TEST_SUITE_P(Daily, VeruziStops,
    testing::Values(VeruziStopCase { "NoMarks", -1, false, false, { -1, -1, -1 } },
        VeruziStopCase { "LongMarkUnderThePrice", KlAlert, false, false, { 1, 88, -1 } },
        VeruziStopCase { "WhileTheTradeIsOpenTheMarkBar", KlAlert, true, false, { 1, 95, -1 } },
        VeruziStopCase { "AtTheOpenTheBarIsItsOpenAlone", KlAlert, false, true, { 0, 90, -1 } },
        VeruziStopCase { "ShortMarkAboveThePrice", KsAlert, false, false, { 0, 110, -1 } }),
    test::CaseName<VeruziStopCase>);

TEST_F(DailySignals, VeruziStopsOnlyForDailyDataWithTheSwitch)
{
    PriceSeries series;
    series.bars = { Bar(At("2024-03-11 00:00"), 100, 95, 105, 102) };
    MethodResults results;
    results.veruziMarks = { { 0, 0 } };
    EXPECT_FALSE(SuggestVeruziStops(results, series).has_value());
    series.methodSettings[SorvikSettings::Veruzi] = 1;
    series.hasTime = true;
    EXPECT_FALSE(SuggestVeruziStops(results, series).has_value());
}

// ---------------------------------------------------------------------------------------------
// Intraday Veruzi: the week of 4 March ranges from 90 to 110, so its lines are 93 and 107.

struct OpeningAlertCase {
    const char* name;
    double firstHigh;
    std::vector<int32_t> types;
};

class VeruziIntra : public test::NewYorkTime, public testing::WithParamInterface<OpeningAlertCase> { };

TEST_P(VeruziIntra, OpeningAlertAndItsConfirmationAfterThePreCloseMoment)
{
    const OpeningAlertCase& c = GetParam();
    std::vector<PriceBar> bars { Bar(At("2024-03-04 10:00"), 95, 90, 100, 95),
        Bar(At("2024-03-08 10:00"), 100, 95, 110, 105) };
    auto monday = test::Session("2024-03-11");
    for (auto& bar : monday)
        bar = Bar(bar.time, 95, 91.5, 99, 95);
    BarAt(monday, "2024-03-11 09:30") = Bar(At("2024-03-11 09:30"), 92, 91, c.firstHigh, 92);
    BarAt(monday, "2024-03-11 12:00").high = 100;
    test::Append(bars, monday);
    std::vector<SignalMark> marks;
    FindVeruziIntraMarks(
        bars, test::CalendarOf(bars), static_cast<int32_t>(bars.size()) - 1, { 9, 30, 16, 0 }, marks);
    std::vector<SignalMark> expected;
    const int32_t first = IndexAt(bars, "2024-03-11 09:30");
    // 15:56 is the bar after the pre-close minute 15:55 of a window ending at 16:00.
    const int32_t afterPreClose = IndexAt(bars, "2024-03-11 15:56");
    for (int32_t type : c.types)
        expected.push_back({ type == KlAlert ? first : afterPreClose, type });
    EXPECT_EQ(marks, expected);
}

INSTANTIATE_TEST_SUITE_P(Intraday, VeruziIntra,
    testing::Values(OpeningAlertCase { "FirstHighExactlyOnTheLine", 93, { KlAlert, KlConfirmed } },
        OpeningAlertCase { "FirstHighACentAbove", 93.01, { KlConfirmed } }),
    test::CaseName<OpeningAlertCase>);

TEST_F(DailySignals, VeruziIntraShortAlertAndNothingInTheFirstWeek)
{
    bars = test::Session("2024-03-04");
    BarAt(bars, "2024-03-04 09:30") = Bar(At("2024-03-04 09:30"), 108, 107, 109, 108); // no week before
    bars.push_back(Bar(At("2024-03-08 10:00"), 100, 90, 110, 105));
    const DateValue tuesday = At("2024-03-12 09:30");
    bars.push_back(Bar(tuesday, 108, 107, 109, 108)); // low exactly on 107
    // Thirty one-minute bars follow up to 10:00, each spanning 104 to 108.5 across the 107 line,
    // and they add no mark.
    for (int i = 1; i <= 30; ++i)
        bars.push_back(Bar(tuesday + i * 60, 106, 104, 108.5, 106));
    std::vector<SignalMark> marks;
    FindVeruziIntraMarks(bars, test::CalendarOf(bars), Last(), { 9, 30, 16, 0 }, marks);
    EXPECT_EQ(marks, (std::vector<SignalMark> { { IndexAt(bars, "2024-03-12 09:30"), KsAlert } }));
}

} // namespace
} // namespace tickvane
