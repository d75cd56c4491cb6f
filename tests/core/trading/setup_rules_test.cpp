/*
 * Checks the setup rules behind the session setup: the labels of the time, duration, leverage,
 * year and tick lists, and how stored values map to list entries and back. It also checks how
 * start dates are chosen, the checks made on them, and which controls each setup tab shows. Every
 * function is called directly with plain values, with no fixture or files.
 */
#include "core/trading/setup_rules.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

TEST(SetupLists, TimeOfDayListHasTwentyFourEntriesWithHalfPastNineAtTen)
{
    // The labels run hourly from midnight, with 9:30am added after 9:00am. From index 10 on, every
    // entry sits one place later than its hour, and the list stops at 10:00pm.
    const std::vector<std::string> labels = TimeOfDayLabels();
    ASSERT_EQ(labels.size(), 24u);
    EXPECT_EQ(labels[0], "12:00am");
    EXPECT_EQ(labels[9], "9:00am");
    EXPECT_EQ(labels[10], "9:30am");
    EXPECT_EQ(labels[11], "10:00am");
    EXPECT_EQ(labels[13], "12:00pm");
    EXPECT_EQ(labels[17], "4:00pm");
    EXPECT_EQ(labels[23], "10:00pm");
}

struct TimeCase {
    const char* name;
    int minutes;
    int index;
};

class TimeIndex : public ::testing::TestWithParam<TimeCase> { };

TEST_P(TimeIndex, MinutesGiveTheListEntry)
{
    EXPECT_EQ(TimeIndexForMinutes(GetParam().minutes), GetParam().index);
}

// Quarter past midnight stays on entry 0, while 9:40 and 4:15pm round up to the next entry, 11 and
// 18. Every time from 10pm on gives 23.
INSTANTIATE_TEST_SUITE_P(Setup, TimeIndex,
    ::testing::Values(TimeCase { "Midnight", 0, 0 }, TimeCase { "QuarterPastMidnightStaysAtHourNought", 15, 0 },
        TimeCase { "NineOClock", 540, 9 }, TimeCase { "HalfPastNine", 570, 10 },
        TimeCase { "NineFortyRoundsUpToTen", 580, 11 }, TimeCase { "FourPm", 960, 17 },
        TimeCase { "QuarterPastFourRoundsUp", 975, 18 }, TimeCase { "TenPm", 1320, 23 },
        // Files ending late in the evening still fall inside the list.
        TimeCase { "HalfPastTenPmKeepsTheLastEntry", 1350, 23 }, TimeCase { "ElevenPm", 1380, 23 },
        TimeCase { "OneMinuteToMidnight", 1439, 23 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetupLists, ListEntriesGiveMinutesAndComeBackToTheSameEntry)
{
    EXPECT_EQ(MinutesForTimeIndex(10), 570);
    EXPECT_EQ(MinutesForTimeIndex(9), 540);
    EXPECT_EQ(MinutesForTimeIndex(17), 960);
    EXPECT_EQ(MinutesForTimeIndex(23), 1320);
    for (int index = 0; index < 24; ++index)
        EXPECT_EQ(TimeIndexForMinutes(MinutesForTimeIndex(index)), index) << index;
}

TEST(SetupLists, DurationsMapBothWays)
{
    // Only 12, 24 and 60 months have their own entry; any other count, including 0 and 18, falls
    // on Until today. Labels in months or years parse to months, and Until today or an empty label
    // give 0.
    EXPECT_EQ(DurationLabels(), (std::vector<std::string> { "1 year", "2 years", "5 years", "Until today" }));
    EXPECT_EQ(DurationIndexForMonths(12), 0);
    EXPECT_EQ(DurationIndexForMonths(24), 1);
    EXPECT_EQ(DurationIndexForMonths(60), 2);
    EXPECT_EQ(DurationIndexForMonths(0), 3);
    EXPECT_EQ(DurationIndexForMonths(18), 3);
    EXPECT_EQ(MonthsForDurationLabel("6 months"), 6);
    EXPECT_EQ(MonthsForDurationLabel("18 months"), 18);
    EXPECT_EQ(MonthsForDurationLabel("5 years"), 60);
    EXPECT_EQ(MonthsForDurationLabel("Until today"), 0);
    EXPECT_EQ(MonthsForDurationLabel(""), 0);
}

TEST(SetupLists, LeverageSelectsByRoundedValueAndRefusesOthers)
{
    ASSERT_EQ(LeverageLabels().size(), 8u);
    EXPECT_EQ(LeverageLabels().front(), "1:10");
    EXPECT_EQ(LeverageLabels().back(), "1:200");
    // Index 5 is 1:100. Values are rounded half away from zero before the lookup, and a value with
    // no matching entry, such as 30, gives nullopt.
    EXPECT_EQ(LeverageIndex(100.0), 5);
    EXPECT_EQ(LeverageIndex(49.5), 4); // half away from zero: 50
    EXPECT_EQ(LeverageIndex(49.4), std::nullopt);
    EXPECT_EQ(LeverageIndex(30), std::nullopt);
    EXPECT_EQ(LeverageForIndex(7), 200.0);
    EXPECT_EQ(LeverageForIndex(-1), std::nullopt);
    EXPECT_EQ(LeverageForIndex(8), std::nullopt);
}

TEST(SetupLists, QuartersBeginInJanuaryAprilJulyAndOctober)
{
    // Only the first month of a quarter maps to a quarter. No quarter means January, so a missing
    // quarter starts on January 1 and TickerStartDate(2009, 2) starts on July 1. YearLabels runs
    // from thirty years back up to the given year.
    EXPECT_EQ(QuarterForMonth(1), 0);
    EXPECT_EQ(QuarterForMonth(4), 1);
    EXPECT_EQ(QuarterForMonth(7), 2);
    EXPECT_EQ(QuarterForMonth(10), 3);
    EXPECT_EQ(QuarterForMonth(6), std::nullopt);
    EXPECT_EQ(MonthOfQuarter(3), 10);
    EXPECT_EQ(MonthOfQuarter(std::nullopt), 1);
    EXPECT_EQ(TickerStartDate(2012, std::nullopt), ParseDate("2012-01-01"));
    EXPECT_EQ(TickerStartDate(2009, 2), ParseDate("2009-07-01"));
    EXPECT_EQ(YearLabels(2026).front(), "1996");
    EXPECT_EQ(YearLabels(2026).back(), "2026");
}

TEST(SetupLists, TickSizesShowExactlyOrWithTwoDecimals)
{
    // The four listed sizes print as written; any other size prints with two decimals, so 0.005
    // becomes 0.01 and 1 becomes 1.00.
    EXPECT_EQ(TickSizeText(0.0001), "0.0001");
    EXPECT_EQ(TickSizeText(0.001), "0.001");
    EXPECT_EQ(TickSizeText(0.25), "0.25");
    EXPECT_EQ(TickSizeText(0.5), "0.5");
    EXPECT_EQ(TickSizeText(1), "1.00");
    EXPECT_EQ(TickSizeText(0.005), "0.01"); // not one of the exact sizes
}

TEST(SetupStart, MysteryStartYearsRunFrom2001To2004And2005OnlyAtTheTopValue)
{
    // Pins the edges of the input range: up to 8191 gives 2001, 8192 begins 2002, 32766 is still
    // 2004, and only 32767 gives 2005. MysteryStartDate takes January 1 of that year.
    EXPECT_EQ(MysteryStartYear(0), 2001);
    EXPECT_EQ(MysteryStartYear(8191), 2001);
    EXPECT_EQ(MysteryStartYear(8192), 2002);
    EXPECT_EQ(MysteryStartYear(32766), 2004);
    EXPECT_EQ(MysteryStartYear(32767), 2005);
    EXPECT_EQ(MysteryStartDate(16000), ParseDate("2002-01-01"));
}

TEST(SetupStart, MysteryUntilTodayStartsAYearBackByTheHalfOfTheYear)
{
    // Before July the start is January 1 of the previous year; from July on it is October 1 of the
    // previous year.
    EXPECT_EQ(MysteryUntilTodayStart(ParseDateTime("2026-06-30 12:00")), ParseDate("2025-01-01"));
    EXPECT_EQ(MysteryUntilTodayStart(ParseDateTime("2026-07-01 12:00")), ParseDate("2025-10-01"));
    EXPECT_EQ(MysteryUntilTodayStart(ParseDateTime("2026-01-02 00:30")), ParseDate("2025-01-01"));
}

TEST(SetupStart, StartMustLieNinetyDaysInThePast)
{
    const DateValue start = ParseDate("2026-01-01");
    // A start exactly MinimumStartAge back passes; one unit less fails with StartTooRecent.
    EXPECT_EQ(CheckStartDate(start, start + MinimumStartAge), std::nullopt);
    EXPECT_EQ(CheckStartDate(start, start + MinimumStartAge - 1), setup_messages::StartTooRecent);
}

TEST(SetupStart, RangeEndsAfterItsStartAndIntradayFuturesLastAtMostThirtyDays)
{
    const DateValue start = ParseDateTime("2009-12-01 09:30");
    // An end at or before the start fails first, even for intraday futures. Only intraday futures
    // are held to MaximumIntradayRange, and the bound itself is allowed.
    EXPECT_EQ(CheckRange(start, start, IntradayFutures::No), setup_messages::EndNotAfterStart);
    EXPECT_EQ(CheckRange(start, start - 60, IntradayFutures::Yes), setup_messages::EndNotAfterStart);
    EXPECT_EQ(CheckRange(start, start + MaximumIntradayRange, IntradayFutures::Yes), std::nullopt);
    EXPECT_EQ(
        CheckRange(start, start + MaximumIntradayRange + 1, IntradayFutures::Yes), setup_messages::IntradayTooLong);
    EXPECT_EQ(CheckRange(start, start + MaximumIntradayRange + 1, IntradayFutures::No), std::nullopt);
}

TEST(SetupStart, RememberedRangeIsClampedToTheFile)
{
    const DateValue first = ParseDate("2012-01-03");
    const DateValue last = ParseDate("2012-06-29");
    // A remembered range outside the file, or unset as {0, 0}, is clamped to the file's first and
    // last date; a range inside it is kept.
    const DateRange outside = ClampRange({ ParseDate("2011-05-01"), ParseDate("2013-01-01") }, first, last);
    EXPECT_EQ(outside.start, first);
    EXPECT_EQ(outside.end, last);
    const DateRange unset = ClampRange({ 0, 0 }, first, last);
    EXPECT_EQ(unset.start, first);
    EXPECT_EQ(unset.end, last);
    const DateRange inside = ClampRange({ ParseDate("2012-02-01"), ParseDate("2012-03-01") }, first, last);
    EXPECT_EQ(inside.start, ParseDate("2012-02-01"));
    EXPECT_EQ(inside.end, ParseDate("2012-03-01"));
}

TEST(SetupStart, TimeListsGiveTheTimeOfDay)
{
    const DateValue day = ParseDate("2009-12-01");
    // Any time already in the value is replaced by the entry's time, so day + 5000 at entry 17
    // still gives 16:00 that day. Entry 0 gives the plain date.
    EXPECT_EQ(AtTimeIndex(day, 10), ParseDateTime("2009-12-01 09:30"));
    EXPECT_EQ(AtTimeIndex(day + 5000, 17), ParseDateTime("2009-12-01 16:00"));
    EXPECT_EQ(AtTimeIndex(day, 0), day);
}

TEST(SetupLayoutRules, EachTabShowsItsOwnControls)
{
    SetupState state;
    state.tab = SetupTab::Mystery;
    SetupLayout layout = LayOutSetup(state);
    EXPECT_TRUE(layout.groupList && layout.duration && layout.groupLabel);
    EXPECT_FALSE(layout.exchangeLabelText || layout.symbol || layout.startingOn || layout.fileName);

    state.tab = SetupTab::Ticker;
    layout = LayOutSetup(state);
    EXPECT_TRUE(layout.symbol && layout.yearQuarter && layout.startingOn && layout.duration);
    EXPECT_FALSE(layout.groupLabel || layout.datePickers || layout.until);

    state.tab = SetupTab::Futures;
    layout = LayOutSetup(state);
    EXPECT_TRUE(layout.exchangeLabelText && layout.futuresControls && layout.datePickers && layout.overnightMargin);
    EXPECT_FALSE(layout.timeLists || layout.intradayMargin || layout.leverageList || layout.duration);
    // On the futures tab, intraday adds the time lists and the intraday margin. Forex then
    // replaces both margins with the leverage list.
    state.intraday = true;
    EXPECT_TRUE(LayOutSetup(state).timeLists && LayOutSetup(state).intradayMargin);
    state.forex = true;
    layout = LayOutSetup(state);
    EXPECT_TRUE(layout.leverageList && layout.leverageLabelText);
    EXPECT_FALSE(layout.overnightMargin || layout.intradayMargin);

    // Resetting the state makes the import tab start unscanned, so it shows only the file name
    // until scanned is set.
    state = {};
    state.tab = SetupTab::Import;
    layout = LayOutSetup(state);
    EXPECT_TRUE(layout.fileName);
    EXPECT_FALSE(layout.startingOn || layout.datePickers || layout.dataType || layout.marginLabel);
    state.scanned = true;
    state.hasTime = true;
    state.noDate = true;
    layout = LayOutSetup(state);
    EXPECT_TRUE(layout.startingOn && layout.until && layout.timeLists && layout.dataType);
    EXPECT_FALSE(layout.datePickers || layout.tickFields);
    state.futureData = true;
    layout = LayOutSetup(state);
    EXPECT_TRUE(layout.tickFields && layout.marginLabel && layout.overnightMargin && layout.intradayMargin);
    EXPECT_FALSE(layout.leverageLabelText);
}

TEST(SetupLayoutRules, MysteryWinsOverImportOnTheFirstStart)
{
    // A set first argument gives Mystery even when the second is also set. Otherwise the second
    // gives Import and the third Futures, and with none set the tab is Ticker.
    EXPECT_EQ(InitialTab(1, 1, 0), SetupTab::Mystery);
    EXPECT_EQ(InitialTab(0, 1, 1), SetupTab::Import);
    EXPECT_EQ(InitialTab(0, 0, 1), SetupTab::Futures);
    EXPECT_EQ(InitialTab(0, 0, 0), SetupTab::Ticker);
}

} // namespace
} // namespace tickvane
