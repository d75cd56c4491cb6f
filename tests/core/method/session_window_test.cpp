/*
 * Checks when a session window, given as start and end hour and minute, contains a time of day,
 * where its pre-close minute falls, and how a window is built from settings with unset values. A
 * window whose end comes before its start runs across midnight, and both of its ends count as
 * inside.
 */
#include "core/method/session_window.h"
#include "core/method/sorvik_settings.h"
#include "method_test_support.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

struct WindowCase {
    const char* name;
    SessionWindow window;
    int hour;
    int minute;
    bool inside;
};

class SessionWindowContains : public testing::TestWithParam<WindowCase> { };

TEST_P(SessionWindowContains, ByHourAndMinute)
{
    const WindowCase& c = GetParam();
    EXPECT_EQ(c.window.Contains(c.hour, c.minute), c.inside);
}

constexpr SessionWindow Regular { 9, 30, 16, 0 };
constexpr SessionWindow SameHour { 9, 30, 9, 45 };
// Starting at 18:00 and ending at 17:00, this window is open from the evening through midnight to
// 17:00 and closed for the hour between.
constexpr SessionWindow Overnight { 18, 0, 17, 0 };

INSTANTIATE_TEST_SUITE_P(Windows, SessionWindowContains,
    testing::Values(WindowCase { "BeforeTheStartMinute", Regular, 9, 29, false },
        WindowCase { "AtTheStart", Regular, 9, 30, true }, WindowCase { "Midday", Regular, 12, 0, true },
        WindowCase { "AtTheEnd", Regular, 16, 0, true }, WindowCase { "AfterTheEnd", Regular, 16, 1, false },
        WindowCase { "EarlyMorning", Regular, 4, 0, false },
        // A start and end in one hour wraps past midnight.
        WindowCase { "SameHourTenOClock", SameHour, 10, 0, true },
        WindowCase { "SameHourLateEvening", SameHour, 23, 59, true },
        WindowCase { "SameHourBeforeNine", SameHour, 8, 59, true },
        WindowCase { "SameHourNineOClockIsAtTheEndMinute", SameHour, 9, 0, true },
        WindowCase { "SameHourAfterTheEndMinuteIsAtTheStart", SameHour, 9, 50, true },
        WindowCase { "OvernightTwoOClock", Overnight, 2, 0, true },
        WindowCase { "OvernightAtTheEnd", Overnight, 17, 0, true },
        WindowCase { "OvernightBreak", Overnight, 17, 30, false }),
    test::CaseName<WindowCase>);

TEST(SessionWindow, PreCloseIsFiveMinutesBeforeTheEndBorrowingFromTheHour)
{
    EXPECT_EQ(Regular.PreCloseMinuteOfDay(), 15 * 60 + 55);
    // 16:03 minus five minutes is 15:58, taking the minutes from hour 15; at 16:05 nothing is
    // borrowed and the result is 16:00.
    EXPECT_EQ((SessionWindow { 9, 30, 16, 3 }.PreCloseMinuteOfDay()), 15 * 60 + 58);
    EXPECT_EQ((SessionWindow { 9, 30, 16, 5 }.PreCloseMinuteOfDay()), 16 * 60);
}

TEST(SessionWindow, UnsetEndMeansFourAndUnsetStartMinuteMeansTheFullHour)
{
    SorvikSettings settings;
    settings[SorvikSettings::StartHour] = 8;
    settings[SorvikSettings::StartMinute] = -1;
    settings[SorvikSettings::EndHour] = -1;
    settings[SorvikSettings::EndMinute] = 45;
    // Start minute −1 becomes 0 and hour 8 is kept; end hour −1 becomes 16, and its stored minute
    // 45 is replaced by 0.
    const SessionWindow window = SessionWindow::From(settings);
    EXPECT_EQ(window.startHour, 8);
    EXPECT_EQ(window.startMinute, 0);
    EXPECT_EQ(window.endHour, 16);
    EXPECT_EQ(window.endMinute, 0);
}

} // namespace
} // namespace tickvane
