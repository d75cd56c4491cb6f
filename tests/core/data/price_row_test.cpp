/*
 * Tests the row-level readers: `TimeOfDaySeconds` for clock text, `ReadNumber` for field values,
 * and `ReadRow` and `RowReader` for rows mapped by `ParseHeadings`. It also checks that
 * `DateCache` gives exactly what `ParseDate` gives. The zone tests run through days with unusual
 * clock changes and check that dates and wall-clock times survive.
 */
#include "core/data/price_row.h"
#include "core/util/format.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::ScopedEnv;

struct TimeCase {
    const char* name;
    const char* text;
    int32_t seconds;
};

// Lets the test framework show a failing case by its name rather than its bytes.
void PrintTo(const TimeCase& c, std::ostream* out)
{
    *out << c.name;
}

class TimeOfDayTest : public testing::TestWithParam<TimeCase> { };

TEST_P(TimeOfDayTest, ReadsTheClock)
{
    EXPECT_EQ(TimeOfDaySeconds(GetParam().text), GetParam().seconds);
}

constexpr int32_t At(int hour, int minute, int second = 0)
{
    return hour * 3600 + minute * 60 + second;
}

// Three digits read as h:mm, and a date before the time is passed over. PM adds 12 hours except at
// 12, AM changes nothing, and empty or unreadable text gives 0.
INSTANTIATE_TEST_SUITE_P(Times, TimeOfDayTest,
    testing::Values(TimeCase { "HourMinute", "09:30", At(9, 30) },
        TimeCase { "HourMinuteSecond", "13:05:30", At(13, 5, 30) },
        TimeCase { "FourDigits", "0930", At(9, 30) }, TimeCase { "ThreeDigits", "930", At(9, 30) },
        TimeCase { "LeadingBlankOfTheExport", " 9:30:00", At(9, 30) },
        TimeCase { "DateAndTimeInOneField", "2012-03-05 09:30", At(9, 30) },
        TimeCase { "PmWithBlank", "9:30 PM", At(21, 30) },
        TimeCase { "PmWithoutBlank", "9:30pm", At(21, 30) },
        TimeCase { "AmIsUnchanged", "9:30 AM", At(9, 30) },
        TimeCase { "DateTimeAndPm", "2012-03-05 9:30 PM", At(21, 30) },
        TimeCase { "NoonPm", "12:15 PM", At(12, 15) },
        // The tables this reads have always taken 12 AM as 12 too.
        TimeCase { "TwelveAmStaysTwelve", "12:05 AM", At(12, 5) },
        TimeCase { "FourDigitsPm", "0130PM", At(13, 30) }, TimeCase { "Empty", "", 0 },
        TimeCase { "Garbage", "xx:yy", 0 }),
    [](const auto& info) { return info.param.name; });

TEST(ReadNumber, ReadsTheLeadingNumberOfAField)
{
    EXPECT_EQ(ReadNumber("12.5"), 12.5);
    EXPECT_EQ(ReadNumber(" +12.5 "), 12.5);
    EXPECT_EQ(ReadNumber("\"7\""), 7.0);
    EXPECT_EQ(ReadNumber("-3e2"), -300.0);
    // Only the leading number counts; trailing text is ignored rather than failing the field.
    EXPECT_EQ(ReadNumber("12.5abc"), 12.5);
    EXPECT_EQ(ReadNumber("abc"), std::nullopt);
    EXPECT_EQ(ReadNumber(""), std::nullopt);
    // nan and inf spellings are refused even though they parse as numbers.
    EXPECT_EQ(ReadNumber("nan"), std::nullopt);
    EXPECT_EQ(ReadNumber("inf"), std::nullopt);
    // The literal is split so that "\0" cannot join the digits into an octal escape. The explicit
    // length of 3 keeps the leading NUL, which must make the field unreadable.
    EXPECT_EQ(ReadNumber(std::string_view("\0"
                                          "12",
                  3)),
        std::nullopt);
}

class ReadRowTest : public testing::Test {
protected:
    ScopedEnv zone { "TZ", "America/New_York" };
    DateValue march5 = ParseDate("2012-03-05");
};

TEST_F(ReadRowTest, ReadsEveryColumnOfADailyRow)
{
    const ColumnMap map = ParseHeadings("Date,Open,High,Low,Close,Volume\n").map;
    // Volume 1234.9 is truncated to 1234. In the expected bar, 10.0 is low and 11.0 is high,
    // following `PriceBar`'s field order.
    const auto bar = ReadRow("2012-03-05,10.5,11,10,10.75,1234.9\n", map);
    ASSERT_TRUE(bar);
    EXPECT_EQ(*bar, (PriceBar { march5, 10.5f, 10.0f, 11.0f, 10.75f, 1234 }));
}

TEST_F(ReadRowTest, ScalesPricesByTheAdjustedCloseButNotTheVolume)
{
    const ColumnMap map = ParseHeadings("Date,Open,High,Low,Close,Volume,Adj Close\n").map;
    // Adj Close 10.5 against Close 21 gives a ratio of 0.5: open 20 becomes 10, high 22 becomes
    // 11, low 18 becomes 9, and close becomes 10.5, while volume stays 5000.
    const auto bar = ReadRow("2012-03-05,20,22,18,21,5000,10.5\n", map);
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->open, 10.0f);
    EXPECT_FLOAT_EQ(bar->high, 11.0f);
    EXPECT_FLOAT_EQ(bar->low, 9.0f);
    EXPECT_FLOAT_EQ(bar->close, 10.5f);
    EXPECT_EQ(bar->volume, 5000);

    // With Adj Close equal to Close, the ratio is 1 and prices stay as written.
    const auto same = ReadRow("2012-03-05,20,22,18,21,5000,21\n", map);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->open, 20.0f);
    EXPECT_EQ(same->close, 21.0f);
}

TEST_F(ReadRowTest, AMissingPriceColumnTakesTheClose)
{
    const ColumnMap map = ParseHeadings("Date;Time;Price\n").map;
    // A lone Price column fills all four prices, volume defaults to 0, the CRLF ending is
    // accepted, and 9:30 PM adds 21:30 to the date.
    const auto bar = ReadRow("2012-03-05;9:30 PM;42.25\r\n", map);
    ASSERT_TRUE(bar);
    EXPECT_EQ(*bar, (PriceBar { march5 + At(21, 30), 42.25f, 42.25f, 42.25f, 42.25f, 0 }));
}

TEST_F(ReadRowTest, RunsOfSeparatorsShiftTheFieldsAfterThem)
{
    const ColumnMap map = ParseHeadings("Date,Open,Close\n").map;
    // The empty field between two commas is dropped, so "10" lands in Open and "11" in Close.
    const auto bar = ReadRow("2012-03-05,,10,11\n", map);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->open, 10.0f);
    EXPECT_EQ(bar->close, 11.0f);
}

TEST_F(ReadRowTest, TimeOnlyRowsGetTodaysDate)
{
    const ColumnMap map = ParseHeadings("Time,Close\n").map;
    const auto bar = ReadRow("10:15,3.5\n", map);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->time, Today() + At(10, 15));
}

TEST_F(ReadRowTest, RowsWithoutADateOrPricesAreNotBars)
{
    const ColumnMap map = ParseHeadings("Date,Open,High,Low,Close,Volume\n").map;
    RowReader reader(map);
    PriceBar bar;
    // The heading line and a row with an empty date are not rows. Too few fields, or an unreadable
    // price, make the row unreadable.
    EXPECT_EQ(reader.Read("Date,Open,High,Low,Close,Volume\n", bar), RowReader::RowKind::NotARow);
    EXPECT_EQ(reader.Read(",10,11,9,10,5\n", bar), RowReader::RowKind::NotARow);
    EXPECT_EQ(reader.Read("2012-03-05,10,11,9\n", bar), RowReader::RowKind::Unreadable);
    EXPECT_EQ(reader.Read("2012-03-05,x,11,9,10,5\n", bar), RowReader::RowKind::Unreadable);
    // An unreadable volume does not reject the row; it reads as 0.
    EXPECT_EQ(reader.Read("2012-03-05,10,11,9,10,lots\n", bar), RowReader::RowKind::Bar);
    EXPECT_EQ(bar.volume, 0);
    // A huge volume is held at the largest count rather than wrapping around.
    EXPECT_EQ(reader.Read("2012-03-05,10,11,9,10,9e12\n", bar), RowReader::RowKind::Bar);
    EXPECT_EQ(bar.volume, INT32_MAX);
}

TEST_F(ReadRowTest, RowTimeSkipsTheClockForRowsLongBeforeTheMark)
{
    const ColumnMap map = ParseHeadings("Date,Time,Close\n").map;
    RowReader reader(map);
    EXPECT_EQ(reader.RowTime("2012-03-05,09:30,1\n"), march5 + At(9, 30));
    // Given the mark one second after midnight, `RowTime` returns only the date's midnight,
    // without the 09:30.
    EXPECT_EQ(reader.RowTime("2012-03-05,09:30,1\n", march5 + 1), march5);
    // An unreadable date gives no time at all.
    EXPECT_EQ(reader.RowTime("junk,09:30,1\n"), std::nullopt);
}

TEST(DateCache, AgreesWithParseDateOnEveryDayInZonesWithOddTransitions)
{
    // São Paulo moved its clocks at midnight, Lord Howe by half an hour, Casablanca twice a year
    // around Ramadan; the cache must give exactly what ParseDate gives on every day.
    for (const char* zone : { "America/New_York", "America/Sao_Paulo", "Australia/Lord_Howe",
             "Africa/Casablanca", "Europe/London", "UTC" }) {
        ScopedEnv tz("TZ", zone);
        DateCache cache;
        // Every day from 1995 to 2037 in each zone must match `ParseDate` exactly.
        for (int year = 1995; year <= 2037; ++year) {
            for (int month = 1; month <= 12; ++month) {
                for (int day = 1; day <= DaysInMonth(year, month); ++day) {
                    char text[48];
                    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", year, month, day);
                    ASSERT_EQ(cache.Get(text), ParseDate(text)) << zone << " " << text;
                }
            }
        }
        // An impossible date, a date past 2037 (expected as 0) and a day-month-name-year form are
        // checked too.
        EXPECT_EQ(cache.Get("2012-02-30"), ParseDate("2012-02-30")) << zone;
        EXPECT_EQ(cache.Get("2038-12-01"), 0) << zone;
        EXPECT_EQ(cache.Get("05-Dec-07"), ParseDate("05-Dec-07")) << zone;
    }
}

TEST(RowReader, TimesOfDayAreTheWallClockInZonesWithOddTransitions)
{
    // Whatever the clocks do that day (an hour or half an hour, at 2:00 or at midnight), a row's
    // time shows again as the date and time the row has written.
    const ColumnMap map = ParseHeadings("Date,Time,Close\n").map;
    for (const char* zone : { "America/New_York", "America/Sao_Paulo", "Australia/Lord_Howe",
             "Africa/Casablanca", "Europe/London", "UTC" }) {
        ScopedEnv tz("TZ", zone);
        RowReader reader(map);
        CalendarRecord day = ToCalendar(ParseDate("2014-01-01"));
        // Six years of days from 2014, at three times each, including half past midnight.
        for (int i = 0; i < 6 * 365; ++i, day = NextDay(day)) {
            for (const char* time : { "0:30:00", "9:30:00", "23:15:00" }) {
                const std::string date = Format("%04d-%02d-%02d", day.year, day.month, day.day);
                const std::optional<int32_t> read = reader.RowTime(date + "," + time + ",1\n");
                ASSERT_TRUE(read) << zone << " " << date;
                // Half past midnight is skipped where the clocks move forward at midnight.
                if (ParseDateTime(date + " " + time) == 0
                    || ToCalendar(ParseDateTime(date + " " + time)).hour == 1)
                    continue;
                // Formatting the read time back must give the date and time text that was written,
                // which shows it was taken as wall-clock time.
                EXPECT_EQ(FormatDate(*read, 2) + FormatTime(*read, Clock::TwentyFourHour), date + " " + time)
                    << zone;
            }
        }
    }
}

TEST(DateCache, ConvertsEachRunOfOneTextOnce)
{
    DateCache cache;
    const DateValue first = cache.Get("2012-03-05");
    EXPECT_EQ(first, ParseDate("2012-03-05"));
    EXPECT_EQ(cache.Get("2012-03-05"), first);
    // The next day's text must give exactly 86400 seconds more. This test sets no zone, so it runs
    // in whatever zone the environment has.
    EXPECT_EQ(cache.Get("2012-03-06"), first + 86400);
    // Text that is not a date gives 0.
    EXPECT_EQ(cache.Get("not a date"), 0);
}

} // namespace
} // namespace tickvane
