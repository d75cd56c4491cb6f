/*
 * Tests BuildDayRecords, which walks minute bars up to a current index and groups them into one
 * record per session. Each record holds opening-range values, the previous session's and the
 * night's extremes, the zone, pre-close values and attack points. It also tests ApplyGapSetups and
 * FindPdscTrades, which work on finished records. Build supplies the 9:30 to 16:00 window and a
 * 60-minute attack interval. Sessions come from test::Session, are edited by time through BarAt,
 * and are located with IndexAt. Records use -1 for a value or index not yet known.
 */
#include "core/method/day_records.h"
#include "core/method/pdsc_trades.h"
#include "method_test_support.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::At;
using test::BarAt;
using test::IndexAt;

constexpr SessionWindow Regular { 9, 30, 16, 0 };

DayRecordList Build(const std::vector<PriceBar>& bars, int32_t current, const SessionWindow& window = Regular,
    int32_t attackMinutes = 60)
{
    DayRecordList list;
    BuildDayRecords(bars, test::CalendarOf(bars), current, window, attackMinutes, list);
    return list;
}

// The index of the last bar, so a build reads every bar.
int32_t Last(const std::vector<PriceBar>& bars)
{
    return static_cast<int32_t>(bars.size()) - 1;
}

// ---------------------------------------------------------------------------------------------
// The first ten minutes and their extension.

struct Edit {
    const char* time; // "HH:MM" on 2024-03-04
    double low;
    double high;
};

// The session of 2024-03-04 with some bars' lows and highs changed.
std::vector<PriceBar> EditedSession(const std::vector<Edit>& edits)
{
    auto bars = test::Session("2024-03-04");
    for (const Edit& edit : edits) {
        PriceBar& bar = BarAt(bars, std::string("2024-03-04 ") + edit.time);
        bar.low = static_cast<float>(edit.low);
        bar.high = static_cast<float>(edit.high);
    }
    return bars;
}

struct OpeningCase {
    const char* name;
    std::vector<Edit> edits;
    float orbh, orbl, orch, orcl;
    const char* orcHighAt; // "" for none
    const char* orcLowAt;
};

class OpeningRange : public test::NewYorkTime, public testing::WithParamInterface<OpeningCase> { };

TEST_P(OpeningRange, FirstTenMinutesThenTheExtensionToTheHalfHour)
{
    const OpeningCase& c = GetParam();
    auto bars = EditedSession(c.edits);
    const DayRecordList list = Build(bars, Last(bars));
    ASSERT_EQ(list.days.size(), 1u);
    const SorvikDay& day = list.days[0];
    const auto indexAt
        = [&](const char* time) { return *time ? IndexAt(bars, std::string("2024-03-04 ") + time) : -1; };
    EXPECT_EQ(day.firstIndex, 0);
    // orah and oral come from the first bar alone. The orb values cover 9:30 to 9:39, and
    // orbEndIndex is the 9:40 bar.
    EXPECT_EQ(day.orah, bars[0].high);
    EXPECT_EQ(day.oral, bars[0].low);
    EXPECT_EQ(day.orbEndIndex, indexAt("09:40"));
    EXPECT_EQ(day.orbh, c.orbh);
    EXPECT_EQ(day.orbl, c.orbl);
    EXPECT_EQ(day.orch, c.orch);
    EXPECT_EQ(day.orcl, c.orcl);
    EXPECT_EQ(day.orcHighIndex, indexAt(c.orcHighAt));
    EXPECT_EQ(day.orcLowIndex, indexAt(c.orcLowAt));
}

std::vector<Edit> RisingUntil959()
{
    // From 9:40 to 9:59 every bar sets a higher high, 106 up to 125. The 10:00 bar's 200 falls
    // after the extension, so orch stays 125 and no end index is recorded.
    static const char* times[]
        = { "09:40", "09:41", "09:42", "09:43", "09:44", "09:45", "09:46", "09:47", "09:48", "09:49", "09:50",
              "09:51", "09:52", "09:53", "09:54", "09:55", "09:56", "09:57", "09:58", "09:59" };
    std::vector<Edit> edits;
    for (int i = 0; i < 20; ++i)
        edits.push_back({ times[i], 99, 106.0 + i });
    edits.push_back({ "10:00", 99, 200 });
    return edits;
}

// After the first ten minutes, a bar extends a side while its high is at least the extended high
// (or its low at most the extended low). The first bar that fails ends that side, and its index is
// recorded. In the last row, 98 extends the low, and the higher 98.5 at 9:41 ends it.
INSTANTIATE_TEST_SUITE_P(DayRecords, OpeningRange,
    testing::Values(
        // 9:39 still belongs to the first ten minutes, 9:40 is the first bar after them.
        OpeningCase { "NineThirtyNineIsInTheRange",
            { { "09:35", 99, 105 }, { "09:39", 95, 101 }, { "09:40", 96, 103 } }, 105, 95, 105, 95, "09:40",
            "09:40" },
        OpeningCase { "ExtensionFollowsHighsAtLeastAsHigh",
            { { "09:35", 99, 105 }, { "09:40", 99, 106 }, { "09:41", 99, 107 }, { "09:42", 99, 107 },
                { "09:43", 99, 104 } },
            105, 99, 107, 99, "09:43", "" },
        OpeningCase { "HighsRisingUntil959LeaveNoEnd", RisingUntil959(), 101, 99, 125, 99, "", "" },
        OpeningCase { "ALowerLowEndsNothingALowerOneExtends",
            { { "09:40", 98, 101 }, { "09:41", 98.5, 101 } }, 101, 99, 101, 98, "", "09:41" }),
    test::CaseName<OpeningCase>);

// ---------------------------------------------------------------------------------------------
// Two sessions with the hours between them.

class DayRecordsTwoSessions : public test::NewYorkTime {
protected:
    void SetUp() override
    {
        // The first session gets a high of 110 at 11:00, a low of 90 at 14:00, a high of 120 at
        // 15:57 (after the 15:55 pre-close bar) and a close of 100.5. Night bars at 17:00 and
        // 04:00 follow before the second session.
        bars = test::Session("2024-03-04");
        BarAt(bars, "2024-03-04 11:00").high = 110;
        BarAt(bars, "2024-03-04 14:00").low = 90;
        BarAt(bars, "2024-03-04 15:57").high = 120; // after the pre-close moment
        BarAt(bars, "2024-03-04 16:00").close = 100.5f;
        bars.push_back(test::Bar(At("2024-03-04 17:00"), 100, 97, 112, 100));
        bars.push_back(test::Bar(At("2024-03-05 04:00"), 100, 88, 104, 100));
        test::Append(bars, test::Session("2024-03-05"));
    }
    std::vector<PriceBar> bars;
};

TEST_F(DayRecordsTwoSessions, TheSecondTakesThePreviousSessionAndTheNightBetween)
{
    const DayRecordList list = Build(bars, Last(bars));
    ASSERT_EQ(list.days.size(), 2u);
    const SorvikDay& first = list.days[0];
    // The first session has no session before it, so every previous-session, zone and night value
    // is -1.
    EXPECT_EQ(first.pdsh, -1);
    EXPECT_EQ(first.pdsc, -1);
    EXPECT_EQ(first.pdsl, -1);
    EXPECT_EQ(first.zh, -1);
    EXPECT_EQ(first.zl, -1);
    EXPECT_EQ(first.onh, -1);
    EXPECT_EQ(first.sessionHigh, 120);
    // The pre-close values stop before 15:55, so the 120 at 15:57 counts only for the session
    // high.
    EXPECT_EQ(first.preCloseHigh, 110);
    EXPECT_EQ(first.preCloseLow, 90);
    EXPECT_EQ(first.preCloseIndex, IndexAt(bars, "2024-03-04 15:55"));
    EXPECT_TRUE(first.preCloseSeen);
    EXPECT_EQ(first.lastIndex, IndexAt(bars, "2024-03-04 16:00"));

    const SorvikDay& second = list.days[1];
    EXPECT_EQ(second.dayStart, At("2024-03-05 09:30"));
    EXPECT_EQ(second.firstIndex, IndexAt(bars, "2024-03-05 09:30"));
    EXPECT_EQ(second.pdsh, 120);
    EXPECT_EQ(second.pdsl, 90);
    EXPECT_EQ(second.pdsc, 100.5f);
    // The night values come from the bars between the two sessions: 112 at 17:00 and 88 at 04:00.
    EXPECT_EQ(second.onh, 112);
    EXPECT_EQ(second.onl, 88);
    // The zone lies 15% of the previous range inside each edge: the range is 120 - 90 = 30, so 4.5
    // in, giving 115.5 and 94.5.
    EXPECT_FLOAT_EQ(second.zh, 120 - 30 * 0.15);
    EXPECT_FLOAT_EQ(second.zl, 90 + 30 * 0.15);
}

TEST_F(DayRecordsTwoSessions, APreCloseBarsOwnNewHighOrLowIsNotAPreCloseValue)
{
    BarAt(bars, "2024-03-04 15:54").low = 89; // before the moment: counts
    BarAt(bars, "2024-03-04 15:55").high = 115; // the pre-close bar itself: does not
    BarAt(bars, "2024-03-04 15:55").low = 85;
    // The session extremes include the pre-close bar's 85.
    const SorvikDay first = Build(bars, Last(bars)).days[0];
    EXPECT_EQ(first.preCloseIndex, IndexAt(bars, "2024-03-04 15:55"));
    EXPECT_EQ(first.preCloseHigh, 110);
    EXPECT_EQ(first.preCloseLow, 89);
    EXPECT_EQ(first.sessionHigh, 120);
    EXPECT_EQ(first.sessionLow, 85);
}

TEST_F(DayRecordsTwoSessions, TheRunningSessionHasNoPreCloseBarUntilItsMoment)
{
    struct Step {
        const char* current;
        bool noticeUp;
        const char* preCloseAt;
    };
    // preCloseNow is true only while the current bar is the 15:55 bar itself. Before that, the
    // running day has no pre-close index.
    for (const Step& step :
        { Step { "2024-03-05 15:54", false, "" }, Step { "2024-03-05 15:55", true, "2024-03-05 15:55" },
            Step { "2024-03-05 15:56", false, "2024-03-05 15:55" } }) {
        const DayRecordList list = Build(bars, IndexAt(bars, step.current));
        ASSERT_EQ(list.days.size(), 2u) << step.current;
        EXPECT_EQ(list.preCloseNow, step.noticeUp) << step.current;
        EXPECT_EQ(list.days[1].preCloseIndex, *step.preCloseAt ? IndexAt(bars, step.preCloseAt) : -1)
            << step.current;
    }
}

TEST_F(DayRecordsTwoSessions, AnEndThreeMinutesPastTheHourMovesThePreCloseMomentTo1558)
{
    const SessionWindow window { 9, 30, 16, 3 };
    // With the regular window, the moment falls five minutes before the 16:00 end. An end of 16:03
    // moves it to 15:58.
    EXPECT_FALSE(Build(bars, IndexAt(bars, "2024-03-04 15:55"), window).preCloseNow);
    EXPECT_TRUE(Build(bars, IndexAt(bars, "2024-03-04 15:58"), window).preCloseNow);
    EXPECT_EQ(Build(bars, Last(bars), window).days[0].preCloseIndex, IndexAt(bars, "2024-03-04 15:58"));
}

TEST_F(DayRecordsTwoSessions, NothingAfterTheCurrentBarIsRead)
{
    const int32_t current = IndexAt(bars, "2024-03-04 12:00");
    const DayRecordList before = Build(bars, current);
    for (size_t i = static_cast<size_t>(current) + 1; i < bars.size(); ++i)
        bars[i] = test::Bar(bars[i].time + 7, 1, 0.5, 500, 2);
    const DayRecordList after = Build(bars, current);
    EXPECT_EQ(before.days, after.days);
    ASSERT_EQ(after.days.size(), 1u);
    EXPECT_EQ(after.days[0].sessionHigh, 110);
    EXPECT_EQ(after.days[0].preCloseIndex, -1);
}

// ---------------------------------------------------------------------------------------------
// Attack points.

struct AttackCase {
    const char* name;
    std::vector<Edit> edits;
    std::vector<const char*> missing; // bars taken out of the session
    std::vector<std::pair<const char*, float>> expected; // bar time and price
};

class AttackPoints : public test::NewYorkTime, public testing::WithParamInterface<AttackCase> { };

TEST_P(AttackPoints, StandAfterTheAttackInterval)
{
    const AttackCase& c = GetParam();
    auto bars = EditedSession(c.edits);
    for (const char* time : c.missing)
        bars.erase(bars.begin() + IndexAt(bars, std::string("2024-03-04 ") + time));
    const DayRecordList list = Build(bars, Last(bars));
    ASSERT_EQ(list.days.size(), 1u);
    std::vector<AttackPoint> expected;
    for (const auto& [time, price] : c.expected)
        expected.push_back({ IndexAt(bars, std::string("2024-03-04 ") + time), price });
    EXPECT_EQ(list.days[0].attacks, expected);
}

std::vector<const char*> ElevenOClockHalfHour()
{
    static const char* times[] = { "11:00", "11:01", "11:02", "11:03", "11:04", "11:05", "11:06", "11:07",
        "11:08", "11:09", "11:10", "11:11", "11:12", "11:13", "11:14", "11:15", "11:16", "11:17", "11:18",
        "11:19", "11:20", "11:21", "11:22", "11:23", "11:24", "11:25", "11:26", "11:27", "11:28", "11:29" };
    return { std::begin(times), std::end(times) };
}

// An extreme that stands for the attack interval gives a point at the first bar at least that long
// after it: a high of 120 at 10:12 gives 11:12, or 11:30 when the bars from 11:00 to 11:29 are
// missing. A new extreme restarts the wait, so 121 at 10:50 replaces the 10:12 point with one at
// 11:50.
INSTANTIATE_TEST_SUITE_P(DayRecords, AttackPoints,
    testing::Values(
        // The session's low (the first bar's 99, never undercut) stands from 9:30 on.
        AttackCase { "HighAt1012GivesItsPointAt1112", { { "10:12", 99, 120 } }, {},
            { { "10:30", 99 }, { "11:12", 120 } } },
        AttackCase { "MissingBarsPutThePointOnTheFirstBarAfter", { { "10:12", 99, 120 } },
            ElevenOClockHalfHour(), { { "10:30", 99 }, { "11:30", 120 } } },
        AttackCase { "ANewHighReArmsTheCheck", { { "10:12", 99, 120 }, { "10:50", 99, 121 } }, {},
            { { "10:30", 99 }, { "11:50", 121 } } },
        AttackCase { "ANewLowToo", { { "10:12", 98, 101 }, { "10:40", 97, 101 } }, {},
            { { "10:30", 101 }, { "11:40", 97 } } }),
    test::CaseName<AttackCase>);

// ---------------------------------------------------------------------------------------------
// Gap set-ups.

SorvikDay Record(float pdsh, float pdsl, float orah, float oral)
{
    SorvikDay day;
    day.firstIndex = 0;
    day.pdsh = pdsh;
    day.pdsl = pdsl;
    // The zone is computed as in the day records, 15% of the previous range inside each edge; with
    // 110 and 90 that gives 107 and 93.
    day.zh = static_cast<float>(pdsh - (static_cast<double>(pdsh) - pdsl) * 0.15);
    day.zl = static_cast<float>(pdsl + (static_cast<double>(pdsh) - pdsl) * 0.15);
    day.orah = orah;
    day.oral = oral;
    return day;
}

struct GapCase {
    const char* name;
    SorvikDay before;
    SorvikDay day;
    // Side 1 is an open below PDSL with the zone's top as target. Side 0 is an open above PDSH
    // with the zone's bottom as target. Side -1 means no set-up.
    int32_t side;
    float target, entry, half;
};

class GapSetups : public testing::TestWithParam<GapCase> { };

TEST_P(GapSetups, TargetEntryAndHalf)
{
    const GapCase& c = GetParam();
    std::vector<SorvikDay> days { c.before, c.day };
    ApplyGapSetups(days);
    // The first day has no day before it and so never gets a set-up.
    EXPECT_EQ(days[0].wmdSide, -1);
    EXPECT_EQ(days[1].wmdSide, c.side);
    EXPECT_FLOAT_EQ(days[1].target, c.target);
    EXPECT_FLOAT_EQ(days[1].entry, c.entry);
    EXPECT_FLOAT_EQ(days[1].half, c.half);
}

// With PDSH 110 and PDSL 90 the zone is 93 to 107.
INSTANTIATE_TEST_SUITE_P(DayRecords, GapSetups,
    testing::Values(GapCase { "OpenBelowPdslTakesTheLowestCandidate", Record(130, 80, 0, 0),
                        Record(110, 90, 89, 85), 1, 107, 90, 81.5 },
        GapCase {
            "TheSessionBeforeLastsLow", Record(130, 95, 0, 0), Record(110, 90, 94.5, 94), 1, 107, 95, 89 },
        GapCase { "OpenAbovePdshTakesTheHighestCandidate", Record(120, 80, 0, 0), Record(110, 90, 115, 111),
            0, 93, 110, 118.5 },
        GapCase {
            "OpenInsideTheRangeHasNone", Record(120, 80, 0, 0), Record(110, 90, 100, 99), -1, -1, -1, -1 }),
    test::CaseName<GapCase>);

// ---------------------------------------------------------------------------------------------
// PDSC trades.

TEST_F(DayRecordsTwoSessions, PdscTradeAtEightMinutesInWhenTheCloseIsMoreThanSixteenTicksAway)
{
    BarAt(bars, "2024-03-05 09:38").close = 106; // 5.5 above PDSC 100.5
    BarAt(bars, "2024-03-05 09:37").close = 90; // not the bar 8 minutes in
    auto third = test::Session("2024-03-06");
    BarAt(third, "2024-03-06 09:38").close = 96; // exactly 16 ticks of 0.25 below PDSC 100
    test::Append(bars, third);
    const DayRecordList list = Build(bars, Last(bars));
    ASSERT_EQ(list.days.size(), 3u);
    std::vector<PdscTrade> trades;
    // 0.25 is the tick size, so 16 ticks is 4 points. A close exactly 4 from PDSC gives no trade.
    // The target sits 3 points from PDSC toward the close: 100.5 + 3 = 103.5.
    FindPdscTrades(list.days, bars, test::CalendarOf(bars), Regular, 0.25f, trades);
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades[0].bar, IndexAt(bars, "2024-03-05 09:38"));
    EXPECT_EQ(trades[0].close, 106);
    EXPECT_EQ(trades[0].target, 103.5);

    BarAt(bars, "2024-03-06 09:38").close = 95.75f;
    // 95.75 is 4.25, or 17 ticks, below PDSC 100, so a second trade appears with target 100 - 3 =
    // 97. The output vector is refilled, not appended.
    FindPdscTrades(Build(bars, Last(bars)).days, bars, test::CalendarOf(bars), Regular, 0.25f, trades);
    ASSERT_EQ(trades.size(), 2u);
    EXPECT_EQ(trades[1].target, 97);
}

} // namespace
} // namespace tickvane
