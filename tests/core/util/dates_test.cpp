/*
 * Tests the date helpers: parsing date and date-time texts, formatting in numbered styles and two
 * clocks, today, yesterday and tomorrow, calendar records and name tables. It also checks that
 * malformed text is refused and that the helpers can be used from several threads at once. Most
 * suites are value-parameterized: each case struct holds a name, the TZ zone to set through
 * ScopedEnv, the input and the expected result. CaseName and PrintTo make that name show in test
 * names and failure messages. The ...At forms take an explicit now, so results do not depend on
 * the wall clock, and zero stands for no date both as input and as a parse failure.
 */
#include "core/util/dates.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace tickvane {
namespace {

using test::ScopedEnv;
using namespace std::string_literals;

// Every expected moment below was worked out with GNU date in the zone the case names, e.g.
// TZ=America/New_York date -d "2007-12-05 13:05" +%s.
constexpr const char* NewYork = "America/New_York";
// UTC has no daylight saving, so the same input there shows how much of a result comes from the
// New York offset: midnight of 2007-12-05 is 1196812800 in UTC and 1196830800 in New York, 18000
// seconds or five hours apart.
constexpr const char* Utc = "UTC";

// 2007-12-05 13:05:00 in New York, a Wednesday; the "now" of most cases.
constexpr std::time_t Dec5At1305 = 1196877900;

// Supplies the test-name suffix, which gtest requires to be unique within an instantiation and
// made of letters, digits and underscores; the case names keep to that.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// Failure messages name the case instead of dumping its bytes.
template <typename Case>
requires requires(const Case& c)
{
    c.name;
}
// The requires clause limits this overload to types with a name member, so gtest finds it for the
// case structs here and uses its own printer for everything else.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// ---------------------------------------------------------------------------------------------
// ParseDate

struct ParseDateCase {
    const char* name;
    // TZ value held while the case runs; every expected moment depends on it.
    const char* zone;
    std::string text;
    // Local midnight of the parsed day in seconds since the epoch, or 0 when the text must be
    // refused.
    DateValue expected;
    // Reference moment passed to ParseDateAt; in these cases only today, yesterday and tomorrow
    // depend on it, as the New Year cases with their own now show.
    std::time_t now = Dec5At1305;
};

class ParseDateTest : public testing::TestWithParam<ParseDateCase> { };

TEST_P(ParseDateTest, GivesLocalMidnightOrZero)
{
    const ParseDateCase& c = GetParam();
    // The zone stays set for the whole body, so each case uses its own zone whatever order gtest
    // runs the cases in.
    const ScopedEnv zone("TZ", c.zone);
    EXPECT_EQ(ParseDateAt(c.text, c.now), c.expected) << '"' << c.text << '"';
}

// 2012-03-05 09:30 gives 1330923600, the midnight of that day and not 09:30, so any time after the
// day is dropped. The day after spring forward is 1173672000, only 82800 seconds after 1173589200,
// a 23-hour day. 2038-01-18 midnight is 2147403600, and one day later, 2147490000, passes
// 2147483647, so 2038-01-19 fails. 1901-12-13 falls below -2147483648 in the same way.
INSTANTIATE_TEST_SUITE_P(Dates, ParseDateTest,
    testing::Values(ParseDateCase { "YearFirst", NewYork, "2007-12-05", 1196830800 },
        ParseDateCase { "YearFirstTwoDigitYear", NewYork, "07-12-05", 1196830800 },
        ParseDateCase { "TwoDigitYear99IsIn1999", NewYork, "99-12-05", 944370000 },
        ParseDateCase { "ClockTimeAfterTheDayIsIgnored", NewYork, "2012-03-05 09:30", 1330923600 },
        ParseDateCase { "IsoTimeAfterTheDayIsIgnored", NewYork, "2007-12-05T10:00", 1196830800 },
        ParseDateCase { "DayFirstWithMonthName", NewYork, "05-Dec-07", 1196830800 },
        ParseDateCase { "MonthNameInAnyCase", NewYork, "05-dEC-07", 1196830800 },
        ParseDateCase { "MonthNameFourDigitYear", NewYork, "05-Dec-2007", 1196830800 },
        ParseDateCase { "MonthNameYear50IsIn1950", NewYork, "05-Dec-50", -601930800 },
        ParseDateCase { "UnknownMonthWordFails", NewYork, "05-Foo-07", 0 },
        ParseDateCase { "MonthNameMustBeTheWholeToken", NewYork, "05-Decem-07", 0 },
        ParseDateCase { "MonthThirteenFails", NewYork, "2007-13-05", 0 },
        ParseDateCase { "MonthZeroFails", NewYork, "2007-0-05", 0 },
        ParseDateCase { "MonthFirstWithSlashes", NewYork, "12/05/07", 1196830800 },
        ParseDateCase { "MonthFirstWithSlashesFullYear", NewYork, "12/05/2007", 1196830800 },
        ParseDateCase { "EightDigits", NewYork, "20071205", 1196830800 },
        ParseDateCase { "OneMillionFails", NewYork, "1000000", 0 },
        ParseDateCase { "SmallNumberFails", NewYork, "1205", 0 },
        ParseDateCase { "EightDigitsWithMonth13Fails", NewYork, "20071305", 0 },
        ParseDateCase { "MissingDayFails", NewYork, "2007-12", 0 },
        ParseDateCase { "MissingYearFails", NewYork, "12/05", 0 },
        ParseDateCase { "EmptyTextFails", NewYork, "", 0 },
        ParseDateCase { "February31Fails", NewYork, "2007-02-31", 0 },
        ParseDateCase { "DayZeroFails", NewYork, "2007-12-00", 0 },
        ParseDateCase { "February29InACommonYearFails", NewYork, "2007-02-29", 0 },
        ParseDateCase { "February29InALeapYear", NewYork, "2008-02-29", 1204261200 },
        ParseDateCase { "February29In2000", NewYork, "2000-02-29", 951800400 },
        ParseDateCase { "SpringForwardDayIsEstMidnight", NewYork, "2007-03-11", 1173589200 },
        ParseDateCase { "DayAfterSpringForwardIsEdtMidnight", NewYork, "2007-03-12", 1173672000 },
        ParseDateCase { "FallBackDayIsEdtMidnight", NewYork, "2007-11-04", 1194148800 },
        ParseDateCase { "LastWholeDayWithin32Bits", NewYork, "2038-01-18", 2147403600 },
        ParseDateCase { "MidnightBeyond32BitsFails", NewYork, "2038-01-19", 0 },
        ParseDateCase { "FirstWholeDayWithin32Bits", NewYork, "1901-12-14", -2147454000 },
        ParseDateCase { "MidnightBefore32BitsFails", NewYork, "1901-12-13", 0 },
        ParseDateCase { "Today", NewYork, "today", 1196830800 },
        ParseDateCase { "YesterdayInCapitals", NewYork, "YESTERDAY", 1196744400 },
        ParseDateCase { "Tomorrow", NewYork, "Tomorrow", 1196917200 },
        ParseDateCase { "YesterdayOnNewYearsDay", NewYork, "yesterday", 1167541200, 1167656400 },
        ParseDateCase { "TomorrowOnNewYearsEve", NewYork, "tomorrow", 1199163600, 1199120400 },
        ParseDateCase { "YearFirstInUtc", Utc, "2007-12-05", 1196812800 },
        ParseDateCase { "MonthNameInUtc", Utc, "05-Dec-07", 1196812800 }),
    CaseName<ParseDateCase>);

// ---------------------------------------------------------------------------------------------
// ParseDateTime

struct ParseDateTimeCase {
    const char* name;
    const char* zone;
    std::string text;
    // Moment of the local date and clock time, or 0 for a refused text.
    DateValue expected;
};

class ParseDateTimeTest : public testing::TestWithParam<ParseDateTimeCase> { };

TEST_P(ParseDateTimeTest, GivesTheLocalMomentOrZero)
{
    const ParseDateTimeCase& c = GetParam();
    const ScopedEnv zone("TZ", c.zone);
    // ParseDateTime takes no reference moment; none of its cases uses relative words.
    EXPECT_EQ(ParseDateTime(c.text), c.expected) << '"' << c.text << '"';
}

// Unlike ParseDate, this parser needs a clock time and refuses the T form. With two-digit years,
// 19 means 2019 and 20 means 1920, which lies before the epoch; no negative moment is accepted,
// and the random-text test below requires the same. On spring forward, 01:00 and 03:00 are only
// 3600 seconds apart because the hour from 02:00 does not exist. 1970-01-01 00:00 UTC is exactly 0
// and so reads as no date.
INSTANTIATE_TEST_SUITE_P(Dates, ParseDateTimeTest,
    testing::Values(ParseDateTimeCase { "HoursAndMinutes", NewYork, "2007-12-05 13:05", 1196877900 },
        ParseDateTimeCase { "WithSeconds", NewYork, "2007-12-05 13:05:30", 1196877930 },
        ParseDateTimeCase { "AfternoonMarker", NewYork, "2007-12-05 1:05:30 PM", 1196877930 },
        ParseDateTimeCase { "MarkerInAnyCase", NewYork, "2007-12-05 1:05:30 pm", 1196877930 },
        ParseDateTimeCase { "HalfPastNoon", NewYork, "2007-12-05 12:30 PM", 1196875800 },
        ParseDateTimeCase { "HalfPastMidnight", NewYork, "2007-12-05 12:30 AM", 1196832600 },
        ParseDateTimeCase { "MorningMarker", NewYork, "2007-12-05 1:05:30 AM", 1196834730 },
        ParseDateTimeCase { "MarkerAfter24HourClockFails", NewYork, "2007-12-05 13:05 PM", 0 },
        ParseDateTimeCase { "TwoDigitYear07", NewYork, "07-12-05 13:05", 1196877900 },
        ParseDateTimeCase { "TwoDigitYear19IsIn2019", NewYork, "19-12-05 10:00", 1575558000 },
        ParseDateTimeCase { "TwoDigitYear20IsIn1920AndFails", NewYork, "20-12-05 10:00", 0 },
        ParseDateTimeCase { "DayWithoutTimeFails", NewYork, "2007-12-05", 0 },
        ParseDateTimeCase { "HourWithoutMinuteFails", NewYork, "2007-12-05 13", 0 },
        ParseDateTimeCase { "ColonWithoutSecondsFails", NewYork, "2007-12-05 13:05:", 0 },
        ParseDateTimeCase { "Hour25Fails", NewYork, "2007-12-05 25:00", 0 },
        ParseDateTimeCase { "HugeHourFails", NewYork, "2007-12-05 99999999999:00", 0 },
        ParseDateTimeCase { "HugeSecondsFail", NewYork, "2007-12-05 10:00:99999999999", 0 },
        ParseDateTimeCase { "IsoFormWithTFails", NewYork, "2007-12-05T10:00", 0 },
        ParseDateTimeCase { "Minute60Fails", NewYork, "2007-12-05 13:60", 0 },
        ParseDateTimeCase { "February31Fails", NewYork, "2007-02-31 10:00", 0 },
        ParseDateTimeCase { "MonthNameIsNotANumber", NewYork, "2007-Dec-05 10:00", 0 },
        ParseDateTimeCase { "OneAmOnSpringForward", NewYork, "2007-03-11 01:00", 1173592800 },
        ParseDateTimeCase { "ThreeAmOnSpringForwardIsOneHourLater", NewYork, "2007-03-11 03:00", 1173596400 },
        ParseDateTimeCase { "InUtc", Utc, "2007-12-05 13:05", 1196859900 },
        ParseDateTimeCase { "TheEpochItselfIsNoDate", Utc, "1970-01-01 00:00", 0 },
        ParseDateTimeCase { "OneSecondAfterTheEpoch", Utc, "1970-01-01 00:00:01", 1 }),
    CaseName<ParseDateTimeCase>);

// ---------------------------------------------------------------------------------------------
// FormatDate

struct FormatDateCase {
    const char* name;
    const char* zone;
    DateValue date;
    // Numbered style for FormatDateAt; the two instantiations below show what each number prints.
    int style;
    const char* expected;
    // Moment against which the relative styles decide today, yesterday and tomorrow, and the
    // same-year styles decide the year.
    std::time_t now = Dec5At1305;
    // Seconds taken off now to get the reference day. With now at 2007-12-05 13:05 and 86400, the
    // reference day is Dec 4, so a Dec 4 date prints Today and a Dec 5 one prints Tomorrow.
    int referenceOffset = 0;
};

// One fixture serves both instantiations. Relative styles 0, 1, 4 and 11 choose Today, Tomorrow or
// Yesterday by calendar day. For example, NextDay's 1196953200 is 10:00 on Dec 6 (1196917200 plus
// 36000), 21 hours after now, and prints Tomorrow. Style 1 prints the clock on the same day and
// keeps hour 0 at midnight. For other years, styles 0 and 1 print 2006-03-07 and style 11 prints
// 3/07/2006.
class FormatDateTest : public testing::TestWithParam<FormatDateCase> { };

TEST_P(FormatDateTest, GivesTheStylesText)
{
    const FormatDateCase& c = GetParam();
    const ScopedEnv zone("TZ", c.zone);
    EXPECT_EQ(FormatDateAt(c.date, c.style, c.referenceOffset, c.now), c.expected);
}

// Style 5 works in GMT. 1196910000 is 22:00 on Wednesday in New York (1196830800 plus 79200) but
// 03:00 on Thursday in GMT, so style 5 prints Thu, 6 Dec while style 8 prints the local Wed, 5
// Dec. Style 3 leaves out the year only when the date shares the reference day's year: with now at
// noon on 2008-01-01 it prints Dec 5, 2007.
INSTANTIATE_TEST_SUITE_P(FixedStyles, FormatDateTest,
    testing::Values(FormatDateCase { "Style2", NewYork, 1196877900, 2, "2007-12-05" },
        FormatDateCase { "Style3SameYear", NewYork, 1196877900, 3, "Dec 5" },
        FormatDateCase { "Style3OtherYear", NewYork, 1196877900, 3, "Dec 5, 2007", 1199206800 },
        FormatDateCase {
            "Style3YearOfTheReferenceDayNotOfNow", NewYork, 1196877900, 3, "Dec 5", 1199206800, 86400 },
        FormatDateCase { "Style5", NewYork, 1196877900, 5, "Wed, 5 Dec 2007" },
        FormatDateCase { "Style5IsGmtAlready", NewYork, 1196910000, 5, "Thu, 6 Dec 2007" },
        FormatDateCase { "Style8IsLocal", NewYork, 1196910000, 8, "Wed, 5 Dec 2007" },
        FormatDateCase { "Style6", NewYork, 1196877900, 6, "Dec 5, 2007" },
        FormatDateCase { "Style7", NewYork, 1196877900, 7, "Dec07" },
        FormatDateCase { "Style7PadsTheYear", NewYork, 1042606800, 7, "Jan03" },
        FormatDateCase { "Style9", NewYork, 1196877900, 9, "Dec 5" },
        FormatDateCase { "Style10", NewYork, 1196877900, 10, "12/05/2007" },
        FormatDateCase { "Style10LeavesTheMonthUnpadded", NewYork, 1173243600, 10, "3/07/2007" },
        FormatDateCase { "Style12", NewYork, 1173243600, 12, "03-07" },
        FormatDateCase { "Style2LateEveningInNewYork", NewYork, 1196910000, 2, "2007-12-05" },
        FormatDateCase { "Style2SameMomentInUtc", Utc, 1196910000, 2, "2007-12-06" },
        FormatDateCase { "Style2SpringForwardMidnight", NewYork, 1173589200, 2, "2007-03-11" },
        FormatDateCase { "Style2FallBackMidnight", NewYork, 1194148800, 2, "2007-11-04" },
        FormatDateCase { "Style2Before1970", NewYork, -601930800, 2, "1950-12-05" }),
    CaseName<FormatDateCase>);

// now is 2007-12-05 13:05 unless a case says otherwise.
INSTANTIATE_TEST_SUITE_P(RelativeStyles, FormatDateTest,
    testing::Values(FormatDateCase { "SameDayStyle1IsTheClock", NewYork, 1196877900, 1, " 1:05 pm" },
        FormatDateCase { "SameDayStyle1Morning", NewYork, 1196863500, 1, " 9:05 am" },
        FormatDateCase { "SameDayStyle1Noon", NewYork, 1196875800, 1, "12:30 pm" },
        FormatDateCase { "SameDayStyle1MidnightKeepsHourZero", NewYork, 1196832600, 1, " 0:30 am" },
        FormatDateCase { "SameDayStyle0", NewYork, 1196830800, 0, "Today" },
        FormatDateCase { "SameDayStyle4", NewYork, 1196917140, 4, "Today" },
        FormatDateCase { "SameDayStyle11", NewYork, 1196877900, 11, "Today" },
        FormatDateCase { "NextDay", NewYork, 1196953200, 0, "Tomorrow" },
        FormatDateCase { "NextDayStyle1", NewYork, 1196953200, 1, "Tomorrow" },
        FormatDateCase { "PreviousDay", NewYork, 1196780400, 0, "Yesterday" },
        FormatDateCase { "TomorrowAcrossNewYear", NewYork, 1199199600, 0, "Tomorrow", 1199120400 },
        FormatDateCase { "YesterdayAcrossNewYear", NewYork, 1199077200, 0, "Yesterday", 1199206800 },
        FormatDateCase { "SameYear", NewYork, 1173243600, 0, "Mar 7" },
        FormatDateCase { "SameYearStyle11", NewYork, 1173243600, 11, "Mar 7" },
        FormatDateCase { "OtherYear", NewYork, 1141707600, 0, "2006-03-07" },
        FormatDateCase { "OtherYearStyle11", NewYork, 1141707600, 11, "3/07/2006" },
        FormatDateCase { "OtherYearStyle1", NewYork, 1165294800, 1, "2006-12-05" },
        FormatDateCase {
            "ReferenceOffsetMovesTodayBack", NewYork, 1196780400, 0, "Today", Dec5At1305, 86400 },
        FormatDateCase {
            "ReferenceOffsetMakesNowTomorrow", NewYork, 1196877900, 0, "Tomorrow", Dec5At1305, 86400 },
        FormatDateCase { "SpringForwardDayStyle1", NewYork, 1173596400, 1, " 3:00 am", 1173639600 },
        FormatDateCase { "SpringForwardEveStyle0", NewYork, 1173502800, 0, "Yesterday", 1173639600 },
        FormatDateCase {
            "FallBackNextDayIsOnly23HoursAfterItsEve", NewYork, 1194238800, 0, "Tomorrow", 1194206400 }),
    CaseName<FormatDateCase>);

TEST(FormatDate, NoDateGivesTheEmptyTextInEveryStyle)
{
    const ScopedEnv zone("TZ", NewYork);
    // Styles -1 and 13 lie past both ends of the numbered styles used above; zero must still give
    // empty text there.
    for (int style = -1; style <= 13; ++style) {
        EXPECT_EQ(FormatDate(0, style, 0), "") << "style " << style;
        EXPECT_EQ(FormatDateTime(0, style, Clock::TwelveHour, 0), "") << "style " << style;
    }
    // FormatTime takes no style, so both clocks are checked once.
    EXPECT_EQ(FormatTime(0, Clock::TwelveHour), "");
    EXPECT_EQ(FormatTime(0, Clock::TwentyFourHour), "");
}

// ---------------------------------------------------------------------------------------------
// FormatTime

struct FormatTimeCase {
    const char* name;
    const char* zone;
    DateValue date;
    // Twelve-hour gives hour, minute and am or pm; twenty-four-hour adds seconds.
    Clock clock;
    const char* expected;
};

class FormatTimeTest : public testing::TestWithParam<FormatTimeCase> { };

TEST_P(FormatTimeTest, GivesTheClockAfterOneBlank)
{
    const FormatTimeCase& c = GetParam();
    const ScopedEnv zone("TZ", c.zone);
    EXPECT_EQ(FormatTime(c.date, c.clock), c.expected);
}

constexpr Clock Twelve = Clock::TwelveHour;
constexpr Clock TwentyFour = Clock::TwentyFourHour;

// The twelve-hour text pads the hour to two places after the blank: 1:05 pm gets two blanks, 12:30
// gets one, and midnight reads 12, unlike relative style 1. The twenty-four-hour hour is not
// padded, so 0:30:00 has a single blank. At spring forward, 1173596399 reads 1:59:59 and the next
// second 3:00:00. At fall back, 1194154200 and 1194157800 are 3600 apart, yet both read 1:30 am.
INSTANTIATE_TEST_SUITE_P(Dates, FormatTimeTest,
    testing::Values(FormatTimeCase { "HalfPastMidnight", NewYork, 1196832600, Twelve, " 12:30 am" },
        FormatTimeCase { "HalfPastNoon", NewYork, 1196875800, Twelve, " 12:30 pm" },
        FormatTimeCase { "Afternoon", NewYork, 1196877900, Twelve, "  1:05 pm" },
        FormatTimeCase { "Morning", NewYork, 1196863500, Twelve, "  9:05 am" },
        FormatTimeCase { "BeforeNoon", NewYork, 1196873940, Twelve, " 11:59 am" },
        FormatTimeCase { "BeforeMidnight", NewYork, 1196917140, Twelve, " 11:59 pm" },
        FormatTimeCase { "TwentyFourHourMidnight", NewYork, 1196832600, TwentyFour, " 0:30:00" },
        FormatTimeCase { "TwentyFourHourWithSeconds", NewYork, 1196877930, TwentyFour, " 13:05:30" },
        FormatTimeCase { "LastSecondBeforeSpringForward", NewYork, 1173596399, TwentyFour, " 1:59:59" },
        FormatTimeCase { "FirstSecondAfterSpringForward", NewYork, 1173596400, TwentyFour, " 3:00:00" },
        FormatTimeCase { "FirstHalfPastOneOnFallBack", NewYork, 1194154200, Twelve, "  1:30 am" },
        FormatTimeCase { "SecondHalfPastOneOnFallBack", NewYork, 1194157800, Twelve, "  1:30 am" },
        FormatTimeCase { "SameMomentInUtc", Utc, 1196877900, TwentyFour, " 18:05:00" }),
    CaseName<FormatTimeCase>);

// ---------------------------------------------------------------------------------------------
// FormatDateTime

struct FormatDateTimeCase {
    const char* name;
    const char* zone;
    DateValue date;
    // Same numbered styles as FormatDateCase, joined with a clock.
    int style;
    Clock clock;
    const char* expected;
};

class FormatDateTimeTest : public testing::TestWithParam<FormatDateTimeCase> { };

TEST_P(FormatDateTimeTest, JoinsDateAndTime)
{
    const FormatDateTimeCase& c = GetParam();
    const ScopedEnv zone("TZ", c.zone);
    // The reference is pinned to Dec5At1305 with no offset, so relative styles print Today for Dec
    // 5.
    EXPECT_EQ(FormatDateTimeAt(c.date, c.style, c.clock, 0, Dec5At1305), c.expected);
}

// Most styles are the date text followed directly by FormatTime's text, which starts with its own
// blank. So Style2Twelve shows two blanks before 1:05, and RelativeClockThenClock is style 1's
// clock followed by the twelve-hour clock. Styles 5 and 6 instead end with a GMT clock in 24-hour
// form, hour space-padded, whatever clock is asked: 13:05 EST becomes 18:05:00 GMT.
INSTANTIATE_TEST_SUITE_P(Dates, FormatDateTimeTest,
    testing::Values(
        FormatDateTimeCase { "Style2Twelve", NewYork, 1196877900, 2, Twelve, "2007-12-05  1:05 pm" },
        FormatDateTimeCase { "Style2TwentyFour", NewYork, 1196877930, 2, TwentyFour, "2007-12-05 13:05:30" },
        FormatDateTimeCase { "RelativeToday", NewYork, 1196877900, 0, TwentyFour, "Today 13:05:00" },
        FormatDateTimeCase { "RelativeClockThenClock", NewYork, 1196832600, 1, Twelve, " 0:30 am 12:30 am" },
        FormatDateTimeCase { "Style6IsTheGmtCookieForm", NewYork, 1196877900, 6, Twelve,
            "Wednesday, 5-December-2007, 18:05:00 GMT" },
        FormatDateTimeCase {
            "Style5AddsTheGmtClock", NewYork, 1196877900, 5, Twelve, "Wed, 5 Dec 2007 18:05:00 GMT" },
        FormatDateTimeCase {
            "Style5PadsTheHour", NewYork, 1196845509, 5, Twelve, "Wed, 5 Dec 2007  9:05:09 GMT" },
        FormatDateTimeCase {
            "Style5AfterGmtMidnight", NewYork, 1196910000, 5, TwentyFour, "Thu, 6 Dec 2007  3:00:00 GMT" },
        FormatDateTimeCase {
            "Style6InUtc", Utc, 1196859900, 6, TwentyFour, "Wednesday, 5-December-2007, 13:05:00 GMT" }),
    CaseName<FormatDateTimeCase>);

// ---------------------------------------------------------------------------------------------
// Today, yesterday and tomorrow

struct DayStepCase {
    const char* name;
    const char* zone;
    std::time_t now;
    // Local midnight that starts now's day; yesterday and tomorrow are the midnights of the
    // calendar days on either side.
    DateValue today;
    DateValue yesterday;
    DateValue tomorrow;
};

class DayStepTest : public testing::TestWithParam<DayStepCase> { };

TEST_P(DayStepTest, GivesLocalMidnights)
{
    const DayStepCase& c = GetParam();
    const ScopedEnv zone("TZ", c.zone);
    EXPECT_EQ(TodayAt(c.now), c.today);
    EXPECT_EQ(YesterdayAt(c.now), c.yesterday);
    EXPECT_EQ(TomorrowAt(c.now), c.tomorrow);
}

// SpringForwardDay's today and tomorrow are 82800 seconds apart and FallBackDay's 90000 apart, so
// stepping a fixed 86400 from today would miss midnight on both days. The leap-year cases check
// that yesterday from March 1 lands on Feb 29 only in 2008.
INSTANTIATE_TEST_SUITE_P(Dates, DayStepTest,
    testing::Values(DayStepCase { "OrdinaryDay", NewYork, Dec5At1305, 1196830800, 1196744400, 1196917200 },
        DayStepCase { "NewYearsEve", NewYork, 1199120400, 1199077200, 1198990800, 1199163600 },
        DayStepCase { "NewYearsDay", NewYork, 1167656400, 1167627600, 1167541200, 1167714000 },
        DayStepCase { "MarchFirstOfALeapYear", NewYork, 1204376400, 1204347600, 1204261200, 1204434000 },
        DayStepCase { "MarchFirstOfACommonYear", NewYork, 1172754000, 1172725200, 1172638800, 1172811600 },
        DayStepCase { "SpringForwardDay", NewYork, 1173639600, 1173589200, 1173502800, 1173672000 },
        DayStepCase { "FallBackDay", NewYork, 1194206400, 1194148800, 1194062400, 1194238800 },
        DayStepCase { "OrdinaryDayInUtc", Utc, Dec5At1305, 1196812800, 1196726400, 1196899200 }),
    CaseName<DayStepCase>);

TEST(DayStep, ClockFunctionsAgreeWithTheirFixedMomentForms)
{
    const ScopedEnv zone("TZ", NewYork);
    // Retried once in case the clock passes midnight between the two readings.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::time_t before = std::time(nullptr);
        const DateValue today = Today();
        const DateValue yesterday = Yesterday();
        const DateValue tomorrow = Tomorrow();
        if (TodayAt(std::time(nullptr)) != TodayAt(before))
            continue;
        EXPECT_EQ(today, TodayAt(before));
        EXPECT_EQ(yesterday, YesterdayAt(before));
        EXPECT_EQ(tomorrow, TomorrowAt(before));
        // ParseDate with no moment resolves today against the real clock, so it must match Today()
        // read in the same day.
        EXPECT_EQ(ParseDate("today"), today);
        return;
    }
    // Reached only when both attempts saw the day change.
    FAIL() << "the clock kept crossing midnight";
}

// ---------------------------------------------------------------------------------------------
// Calendar records

struct CalendarStepCase {
    const char* name;
    CalendarRecord before;
    CalendarRecord after;
};

class CalendarStepTest : public testing::TestWithParam<CalendarStepCase> { };

// Each case is checked in both directions, so PreviousDay must exactly undo NextDay, including the
// weekday, which runs from 0 for Sunday to 6 for Saturday, as SaturdayToSunday shows.
TEST_P(CalendarStepTest, StepsOneDayBothWays)
{
    const CalendarStepCase& c = GetParam();
    EXPECT_EQ(NextDay(c.before), c.after);
    EXPECT_EQ(PreviousDay(c.after), c.before);
}

// year, month, dayOfWeek, day, hour, minute, second, milliseconds
INSTANTIATE_TEST_SUITE_P(Dates, CalendarStepTest,
    testing::Values(
        CalendarStepCase { "WithinAMonth", { 2007, 12, 3, 5, 13, 5, 0, 0 }, { 2007, 12, 4, 6, 13, 5, 0, 0 } },
        CalendarStepCase {
            "SaturdayToSunday", { 2007, 12, 6, 8, 0, 0, 0, 0 }, { 2007, 12, 0, 9, 0, 0, 0, 0 } },
        CalendarStepCase { "ThirtyDayMonth", { 2007, 4, 1, 30, 0, 0, 0, 0 }, { 2007, 5, 2, 1, 0, 0, 0, 0 } },
        CalendarStepCase { "NewYear", { 2007, 12, 1, 31, 0, 0, 0, 0 }, { 2008, 1, 2, 1, 0, 0, 0, 0 } },
        CalendarStepCase { "IntoLeapDay", { 2008, 2, 4, 28, 0, 0, 0, 0 }, { 2008, 2, 5, 29, 0, 0, 0, 0 } },
        CalendarStepCase { "OutOfLeapDay", { 2008, 2, 5, 29, 0, 0, 0, 0 }, { 2008, 3, 6, 1, 0, 0, 0, 0 } },
        CalendarStepCase { "CommonFebruary", { 2007, 2, 3, 28, 0, 0, 0, 0 }, { 2007, 3, 4, 1, 0, 0, 0, 0 } },
        CalendarStepCase { "Year2000IsLeap", { 2000, 2, 1, 28, 0, 0, 0, 0 }, { 2000, 2, 2, 29, 0, 0, 0, 0 } },
        CalendarStepCase {
            "Year2100IsNotLeap", { 2100, 2, 0, 28, 0, 0, 0, 0 }, { 2100, 3, 1, 1, 0, 0, 0, 0 } }),
    CaseName<CalendarStepCase>);

// Months 0 and 13 fall outside 1 to 12 and give 0. The February cases cover the century rule: 1900
// and 2100 are common years, 2000 is a leap year.
TEST(Calendar, MonthLengths)
{
    EXPECT_EQ(DaysInMonth(2007, 1), 31);
    EXPECT_EQ(DaysInMonth(2007, 4), 30);
    EXPECT_EQ(DaysInMonth(2007, 12), 31);
    EXPECT_EQ(DaysInMonth(2007, 2), 28);
    EXPECT_EQ(DaysInMonth(2008, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(2007, 0), 0);
    EXPECT_EQ(DaysInMonth(2007, 13), 0);
}

TEST(Calendar, ConvertsBothWaysAndTreatsZeroAsNoDate)
{
    // ToCalendar and FromCalendar work in the TZ zone, so 1196877930 is 13:05:30 here and not
    // 18:05:30.
    const ScopedEnv zone("TZ", NewYork);
    const CalendarRecord record { 2007, 12, 3, 5, 13, 5, 30, 0 };
    EXPECT_EQ(ToCalendar(1196877930), record);
    EXPECT_EQ(FromCalendar(record), 1196877930);
    // Milliseconds and the weekday do not take part.
    EXPECT_EQ(FromCalendar({ 2007, 12, 0, 5, 13, 5, 30, 999 }), 1196877930);

    // Zero and the all-zero record map to each other, keeping 0 as no date in both forms.
    EXPECT_EQ(ToCalendar(0), CalendarRecord {});
    EXPECT_EQ(FromCalendar(CalendarRecord {}), 0);
    // 2039 lies past the 32-bit limit seen in ParseDate, and the huge negative year lies far below
    // it, so both give 0.
    EXPECT_EQ(FromCalendar({ 2039, 1, 0, 1, 0, 0, 0, 0 }), 0);
    EXPECT_EQ(FromCalendar({ -2147483647, 1, 0, 1, 0, 0, 0, 0 }), 0);
    // Out-of-range fields roll over as the platform's conversion does.
    EXPECT_EQ(FromCalendar({ 2007, 2, 0, 31, 0, 0, 0, 0 }), FromCalendar({ 2007, 3, 0, 3, 0, 0, 0, 0 }));
}

// Display month tables are indexed from 1, with entry 0 holding NA, while ParseMonthNames starts
// at 0 and is lower case; ParseDate accepts month names in any case.
TEST(Calendar, NameTables)
{
    EXPECT_STREQ(LongWeekdayNames[0], "Sunday");
    EXPECT_STREQ(LongWeekdayNames[6], "Saturday");
    EXPECT_STREQ(ShortWeekdayNames[3], "Wed");
    EXPECT_STREQ(ShortMonthNames[0], "NA");
    EXPECT_STREQ(ShortMonthNames[1], "Jan");
    EXPECT_STREQ(ShortMonthNames[12], "Dec");
    EXPECT_STREQ(LongMonthNames[0], "NA");
    EXPECT_STREQ(LongMonthNames[9], "September");
    EXPECT_STREQ(ParseMonthNames[0], "jan");
    EXPECT_STREQ(ParseMonthNames[11], "dec");
    EXPECT_STREQ(RelativeWords[3], "This week or earlier");
    EXPECT_STREQ(RelativeWords[4], "Invalid date range");
    // This entry is a printf-style pattern with one %s.
    EXPECT_STREQ(RelativeWords[6], "%s or earlier");
    EXPECT_STREQ(RelativeWords[8], "Anytime");
}

// ---------------------------------------------------------------------------------------------
// Odd texts. Price files hand the parsers whatever a field holds, so neither may read past its
// text or accept garbage; the sanitizer build turns any stray read into a failure here.

struct OddTextCase {
    const char* name;
    std::string text;
};

class OddTextTest : public testing::TestWithParam<OddTextCase> { };

TEST_P(OddTextTest, IsRefusedByBothParsers)
{
    const ScopedEnv zone("TZ", NewYork);
    EXPECT_EQ(ParseDateAt(GetParam().text, Dec5At1305), 0) << '"' << GetParam().text << '"';
    EXPECT_EQ(ParseDateTime(GetParam().text), 0) << '"' << GetParam().text << '"';
}

// The huge fields are digit runs past the int range, and LargestInt and BeyondInt sit on either
// side of 2147483647, so reading numbers must not wrap into a value that looks valid. The s suffix
// keeps the bytes after each NUL in the std::string; NulCutsTheText is refused because reading
// stops at the NUL, leaving 2007-12 with no day. WrittenOut shows that a month name may not lead.
INSTANTIATE_TEST_SUITE_P(Dates, OddTextTest,
    testing::Values(OddTextCase { "Empty", "" }, OddTextCase { "OnlyBlanks", "   \t " },
        OddTextCase { "OnlyDashes", "---" }, OddTextCase { "OnlySlashes", "///" },
        OddTextCase { "OnlyColons", ":::" }, OddTextCase { "MixedSeparators", "-/: -/: " },
        OddTextCase { "SignsWithoutDigits", "+-/+/-" }, OddTextCase { "DoubleSign", "--2147483648/1/1" },
        OddTextCase { "HugeYear", "99999999999999999999-12-05 10:00" },
        OddTextCase { "HugeMonth", "2007-99999999999-05 10:00" },
        OddTextCase { "HugeDay", "2007-12-99999999999 10:00" }, OddTextCase { "LargestInt", "2147483647" },
        OddTextCase { "BeyondInt", "2147483648" },
        OddTextCase { "ThreeHundredDigits", std::string(300, '9') },
        OddTextCase { "ThreeHundredDashes", std::string(300, '-') },
        OddTextCase { "NulCutsTheText", "2007-12\0-05 10:00"s },
        OddTextCase { "LeadingNul", "\0 2007-12-05"s }, OddTextCase { "HighBytes", "\xff\xfe-\x80-\x01" },
        OddTextCase { "WrittenOut", "Dec 5, 2007" }, OddTextCase { "ZeroFields", "0-0-0 0:0" }),
    CaseName<OddTextCase>);

// Text after a complete day or moment is ignored, and so is anything after a NUL.
TEST(DateParsing, LongTextsAreReadFromTheirHead)
{
    const ScopedEnv zone("TZ", NewYork);
    const std::string tail(290, 'x');
    EXPECT_EQ(ParseDateAt("2007-12-05" + tail, Dec5At1305), 1196830800);
    EXPECT_EQ(ParseDateTime("2007-12-05 13:05 " + tail), 1196877900);
    EXPECT_EQ(ParseDateAt("2007-12-05\0garbage"s, Dec5At1305), 1196830800);
    EXPECT_EQ(ParseDateAt("today\0garbage"s, Dec5At1305), 1196830800);
    // ParseDate looks at the first 255 characters only; ParseDateTime reads on.
    const std::string late = std::string(290, ' ') + "2007-12-05 13:05";
    // 290 leading blanks push the date past the first 255 characters, so ParseDate sees only
    // blanks and refuses the text.
    EXPECT_EQ(ParseDateAt(late, Dec5At1305), 0);
    EXPECT_EQ(ParseDateTime(late), 1196877900);
}

// Every prefix of good texts, and many texts drawn from the characters the parsers care about.
// Whatever comes back must be 0 or a real answer: a local midnight from ParseDate, a moment after
// the epoch from ParseDateTime.
TEST(DateParsing, RandomTextsGiveZeroOrAWellFormedAnswer)
{
    const ScopedEnv zone("TZ", NewYork);
    std::vector<std::string> texts;
    // Cutting each good text at every length, from empty to whole, tries each point where a field
    // can end early.
    for (const std::string good : { "2007-12-05 1:05:30 PM", "05-Dec-07", "12/05/2007", "20071205" }) {
        for (size_t length = 0; length <= good.size(); ++length)
            texts.push_back(good.substr(0, length));
    }
    // Digits are repeated so that most draws give numbers. The rest are separators, letters from
    // month names and AM or PM, a sign and a high byte. The NUL is appended as a char so it
    // becomes part of the alphabet.
    const std::string alphabet
        = "0123456789012345678901234567890123456789--//:: \tDdEeCcJjAaNnPpMm+\xff"s + '\0';
    // A fixed seed makes the 20000 texts the same on every run, so a failure can be repeated.
    std::mt19937 random(20071205);
    std::uniform_int_distribution<size_t> length(0, 40);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        std::string text(length(random), ' ');
        for (char& c : text)
            c = alphabet[pick(random)];
        texts.push_back(text);
    }

    int dates = 0;
    for (const std::string& text : texts) {
        const DateValue date = ParseDateAt(text, Dec5At1305);
        if (date != 0) {
            ++dates;
            const CalendarRecord record = ToCalendar(date);
            // A ParseDate answer must be a local midnight, so its hour, minute and second add up
            // to zero.
            EXPECT_EQ(record.hour + record.minute + record.second, 0) << '"' << text << '"';
        }
        const DateValue moment = ParseDateTime(text);
        // ParseDateTime must never give a negative moment, the same rule as the 1920 case above.
        EXPECT_GE(moment, 0) << '"' << text << '"';
    }
    // The good texts' full forms are among them, so a parser that refused everything would fail.
    EXPECT_GE(dates, 4);
}

// ---------------------------------------------------------------------------------------------
// Threads

// Price loads run on worker threads while the chart formats dates; any shared buffer would mix
// their texts up.
TEST(DatesInThreads, EachThreadGetsItsOwnTexts)
{
    const ScopedEnv zone("TZ", NewYork);
    constexpr int Days = 2000;
    constexpr int Threads = 4;
    // 05:00 on consecutive days from 2007-01-01 on.
    const auto dateOf = [](int i) { return DateValue { 1167645600 + i * 86400 }; };
    const auto textOf = [](DateValue date) {
        // Style 2 with the twelve-hour clock, for example 2007-01-01  5:00 am, as checked at the
        // end.
        return FormatDateAt(date, 2, 0, Dec5At1305) + FormatTime(date, Clock::TwelveHour);
    };
    std::vector<std::string> expected;
    expected.reserve(Days);
    // Expected texts are made on this thread before any worker starts and serve as the
    // single-thread reference.
    for (int i = 0; i < Days; ++i)
        expected.push_back(textOf(dateOf(i)));

    std::vector<int> mismatches(Threads, 0);
    std::vector<std::thread> threads;
    threads.reserve(Threads);
    for (int t = 0; t < Threads; ++t) {
        // Each thread writes only its own slot of mismatches, so the counters need no lock; t is
        // captured by value because the loop variable keeps changing.
        threads.emplace_back([&, t] {
            for (int i = 0; i < Days; ++i) {
                const DateValue date = dateOf(i);
                const std::string text = textOf(date);
                // Parsing the text back must give the date's local midnight, so formatter and
                // parser are checked together on every thread.
                if (text != expected[i] || ParseDateAt(text, Dec5At1305) != TodayAt(date))
                    ++mismatches[t];
            }
        });
    }
    // All workers must finish before mismatches is read.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(Threads, 0));
    EXPECT_EQ(expected.front(), "2007-01-01  5:00 am");
}

} // namespace
} // namespace tickvane
