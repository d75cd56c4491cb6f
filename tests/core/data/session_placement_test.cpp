/*
 * Checks PlaceSession, which places a session's start and end dates onto indices of a daily bar
 * list. It returns the first, current and last bar, whether the start had to move, where it moved
 * to, and the end it kept. Cases run through a parameterised table over bars built one day apart
 * from a fixed base. A last check covers the warning text shown when the start moves.
 */
#include "core/data/session_placement.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

// Times are seconds, so one day is 86,400 of them.
constexpr DateValue Day = 86'400;
constexpr DateValue Base = 1'700'000'000;

// `count` bars one day apart from Base; bar i is at Base + i days.
std::vector<PriceBar> Bars(int count)
{
    std::vector<PriceBar> bars;
    for (int i = 0; i < count; ++i)
        bars.push_back({ Base + i * Day, 1, 1, 1, 1, 0 });
    return bars;
}

// The expected first, current and last indices, whether the start moved, and the end value
// PlaceSession is expected to return.
struct PlaceCase {
    const char* name;
    int bars;
    DateValue start;
    DateValue end;
    OpenAtEnd openAtEnd;
    int32_t first, current, last;
    bool moved;
    DateValue placedEnd;
};

class Placements : public testing::TestWithParam<PlaceCase> { };

TEST_P(Placements, PutTheSessionOnTheBars)
{
    const PlaceCase& c = GetParam();
    const SessionPlacement p = PlaceSession(Bars(c.bars), c.start, c.end, c.openAtEnd);
    EXPECT_EQ(p.first, c.first);
    EXPECT_EQ(p.current, c.current);
    EXPECT_EQ(p.last, c.last);
    EXPECT_EQ(p.startMoved, c.moved);
    EXPECT_EQ(p.end, c.placedEnd);
    // A moved start must report the time of the bar it landed on.
    if (c.moved) {
        EXPECT_EQ(p.movedTo, Base + c.first * Day);
    }
}

// The earliest start allowed is index 8, and a start before it moves there, pushing the end
// forward by the same number of days (3 → 8 moves the end from 10 to 15). The last bar is the
// first at or after the end, so an end one second past bar 40 gives 41. An end of 0 or one past
// the data ends at bar 99. OpenAtEnd::Yes puts all three indices on the last bar. A 5-bar history
// cannot reach index 8 and starts on bar 4.
INSTANTIATE_TEST_SUITE_P(SessionPlacement, Placements,
    testing::Values(
        // Before the ninth bar: start there, and the end moves on by as much (3 days + 2 → 13 + 2).
        PlaceCase { "StartBeforeTheNinthBarMoves", 100, Base + 3 * Day, Base + 10 * Day, OpenAtEnd::No, 8, 8,
            15, true, Base + 15 * Day },
        PlaceCase { "StartBeforeTheDataMovesToo", 100, Base - 50 * Day, 0, OpenAtEnd::No, 8, 8, 99, true, 0 },
        PlaceCase { "StartOnTheNinthBarStays", 100, Base + 8 * Day, Base + 20 * Day, OpenAtEnd::No, 8, 8, 20,
            false, Base + 20 * Day },
        PlaceCase { "StartBetweenBarsTakesTheNext", 100, Base + 30 * Day - 3600, Base + 40 * Day + 1,
            OpenAtEnd::No, 30, 30, 41, false, Base + 40 * Day + 1 },
        PlaceCase {
            "NoDurationEndsAtTheLastBar", 100, Base + 30 * Day, 0, OpenAtEnd::No, 30, 30, 99, false, 0 },
        PlaceCase { "EndAfterTheDataEndsAtTheLastBar", 100, Base + 30 * Day, Base + 500 * Day, OpenAtEnd::No,
            30, 30, 99, false, Base + 500 * Day },
        PlaceCase {
            "StartAfterTheDataIsTheLastBar", 100, Base + 500 * Day, 0, OpenAtEnd::No, 99, 99, 99, false, 0 },
        PlaceCase { "OpenAtEndPutsAllOnTheLastBar", 100, Base + 30 * Day, Base + 40 * Day, OpenAtEnd::Yes, 99,
            99, 99, false, Base + 40 * Day },
        PlaceCase { "AShortHistoryStartsAtItsLastBar", 5, Base - Day, 0, OpenAtEnd::No, 4, 4, 4, true, 0 },
        PlaceCase { "OneBar", 1, Base, 0, OpenAtEnd::No, 0, 0, 0, false, 0 }),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(SessionPlacement, TheWarningNamesTheNewStartDate)
{
    test::ScopedEnv tz("TZ", "America/New_York");
    // The moved-to date appears as a date string in the message, and the two sentences are
    // separated by CRLF.
    EXPECT_EQ(MovedStartWarning(ParseDate("2024-03-05")),
        "There is no trade data for the stock you selected until 2024-03-05\r\nYour start date has been "
        "moved "
        "up to this date.");
}

} // namespace
} // namespace tickvane
