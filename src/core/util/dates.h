#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace tickvane {

// Dates are whole seconds since 1970-01-01 as a signed 32-bit count, in the computer's local time
// unless a format says GMT. 0 means "no date".
using DateValue = int32_t;

// A broken-down calendar value laid out like the platform clock's record. Month 1–12,
// dayOfWeek 0 = Sunday.
struct CalendarRecord {
    int year = 0;
    int month = 0;
    int dayOfWeek = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
    bool operator==(const CalendarRecord&) const = default;
};

enum class Clock { TwentyFourHour, TwelveHour };

// Name tables. Weekdays: index 0 = Sunday. Months: index 1 = January, index 0 = "NA".
extern const char* const LongWeekdayNames[7];
extern const char* const ShortWeekdayNames[7];
extern const char* const ShortMonthNames[13];
extern const char* const LongMonthNames[13];
// 0 "Today", 1 "Yesterday", 2 "Tomorrow", 3 "This week or earlier", 4 "Invalid date range",
// 5 "This week", 6 "%s or earlier", 7 "%s or later", 8 "Anytime".
extern const char* const RelativeWords[9];
// "jan" … "dec", index 0 = January; matched without regard to case when parsing.
extern const char* const ParseMonthNames[12];

// Gregorian calendar: leap years divisible by 4, and not by 100 unless by 400.
bool IsLeapYear(int year);
// Days of month 1–12 of a year; 0 for any other month.
int DaysInMonth(int year, int month);
// The record one calendar day later or earlier, wrapping months, years and the weekday. The time of
// day is kept.
CalendarRecord NextDay(CalendarRecord record);
CalendarRecord PreviousDay(CalendarRecord record);

// Local calendar record of a date value; 0 gives an all-zero record.
CalendarRecord ToCalendar(DateValue date);
// Date value of a calendar record (milliseconds and weekday ignored), through mktime with the
// daylight-saving flag left to the platform, which also normalises fields out of range. 0 when the
// moment lies outside the signed 32-bit range.
DateValue FromCalendar(const CalendarRecord& record);
// The local clock as a calendar record.
CalendarRecord LocalNow();

// Local midnight of today, yesterday and tomorrow. The overloads taking `now` compute from that
// moment instead of the clock.
DateValue Today();
DateValue Yesterday();
DateValue Tomorrow();
DateValue TodayAt(std::time_t now);
DateValue YesterdayAt(std::time_t now);
DateValue TomorrowAt(std::time_t now);

// The display styles (2 "2007-12-05", 3, 5, 6, 7, 8, 9, 10, 12; any other style is relative to
// the reference day, the local day of now − referenceOffsetSeconds). Date 0 gives "".
std::string FormatDate(DateValue date, int style, int referenceOffsetSeconds = 0);
std::string FormatDateAt(DateValue date, int style, int referenceOffsetSeconds, std::time_t now);
// Always begins with one blank, the hour padded to two places in the twelve-hour form:
// " 12:30 am", "  1:05 pm", " 13:05:00". Date 0 gives "".
std::string FormatTime(DateValue date, Clock clock);
std::string FormatDateTime(DateValue date, int style, Clock clock, int referenceOffsetSeconds = 0);
std::string FormatDateTimeAt(
    DateValue date, int style, Clock clock, int referenceOffsetSeconds, std::time_t now);
// Now as "2007-12-05  1:05 pm" (style 2, twelve-hour clock).
std::string NowText();

// Dates as users and price files write them: "today", "2007-12-05", "05-Dec-07", "12/05/07",
// "20071205". Local midnight of that day, 0 on failure: a day the month does not have, or a day
// outside the signed 32-bit range (1901-12-14 … 2038-01-18). Anything after the day's number is
// ignored ("2012-03-05 09:30"), as is anything from an embedded NUL on. Thread-safe, no heap.
DateValue ParseDate(std::string_view text);
DateValue ParseDateAt(std::string_view text, std::time_t now);
// "2007-12-05 13:05", "2007-12-05 1:05:30 PM". 0 on failure, on a field out of range and on a
// moment before 1970-01-01 00:00:01 UTC or beyond the 32-bit range.
DateValue ParseDateTime(std::string_view text);

} // namespace tickvane
