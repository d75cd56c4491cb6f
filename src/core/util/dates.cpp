/*
 * Converts between DateValue moments, local calendar records and text. Formatting breaks a moment
 * down with localtime_r or gmtime_r and picks a layout by a numeric style; styles it does not list
 * go to RelativeDate. Parsing splits the text with the strtok-like Tokens, reads each field with
 * LeadingNumber, widens short years and passes the fields through ValidLocalMoment, which refuses
 * impossible days before mktime sees them. Zero is both the "no date" input and the failure
 * result. The functions ending in At take the current moment as a parameter; the plain versions
 * pass std::time(nullptr).
 */
#include "core/util/dates.h"

#include "core/util/format.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <time.h>

namespace tickvane {

// Indexed by tm_wday, where 0 is Sunday.
const char* const LongWeekdayNames[7]
    = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };
const char* const ShortWeekdayNames[7] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
// Entry 0 is a placeholder, so months 1–12 index the array directly.
const char* const ShortMonthNames[13]
    = { "NA", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
const char* const LongMonthNames[13] = { "NA", "January", "February", "March", "April", "May", "June", "July",
    "August", "September", "October", "November", "December" };
// The RelativeWord enum below names the indices of the first three entries.
const char* const RelativeWords[9] = { "Today", "Yesterday", "Tomorrow", "This week or earlier",
    "Invalid date range", "This week", "%s or earlier", "%s or later", "Anytime" };
// Lower case, because MonthOfWord compares them without regard to case.
const char* const ParseMonthNames[12]
    = { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec" };

namespace {

enum RelativeWord { WordToday = 0, WordYesterday = 1, WordTomorrow = 2 };

// Every year whose whole calendar fits the signed 32-bit count at least in part. Checking it first
// keeps absurd years (a price file's garbage) away from mktime and from int overflow.
constexpr int FirstYear = 1901;
constexpr int LastYear = 2038;

// The reentrant form fills a local struct instead of sharing static storage; a moment it cannot
// convert yields nullopt.
std::optional<std::tm> LocalBreakdown(std::time_t moment)
{
    std::tm fields {};
    if (!localtime_r(&moment, &fields))
        return std::nullopt;
    return fields;
}

std::optional<std::tm> GmtBreakdown(std::time_t moment)
{
    std::tm fields {};
    if (!gmtime_r(&moment, &fields))
        return std::nullopt;
    return fields;
}

// Undoes the tm offsets (years from 1900, months from 0); milliseconds keep the record's default.
CalendarRecord RecordOf(const std::tm& fields)
{
    CalendarRecord record;
    record.year = fields.tm_year + 1900;
    record.month = fields.tm_mon + 1;
    record.dayOfWeek = fields.tm_wday;
    record.day = fields.tm_mday;
    record.hour = fields.tm_hour;
    record.minute = fields.tm_min;
    record.second = fields.tm_sec;
    return record;
}

// mktime's -1 is also a real moment (one second before the epoch), so success is recognised by the
// weekday it fills in.
std::optional<std::time_t> LocalMoment(std::tm fields)
{
    // tm_isdst of -1 lets mktime decide whether daylight saving applies on that day; tm_wday is
    // preset as the failure sentinel.
    fields.tm_isdst = -1;
    fields.tm_wday = -1;
    const std::time_t moment = mktime(&fields);
    if (moment == -1 && fields.tm_wday == -1)
        return std::nullopt;
    return moment;
}

// A missing moment or one outside DateValue's range becomes 0, the "no date" value.
DateValue ToDateValue(std::optional<std::time_t> moment)
{
    if (!moment || *moment < std::numeric_limits<DateValue>::min()
        || *moment > std::numeric_limits<DateValue>::max())
        return 0;
    return static_cast<DateValue>(*moment);
}

// Unlike FromCalendar this refuses fields out of range instead of letting mktime roll
// 2007-02-31 over into March.
std::optional<std::time_t> ValidLocalMoment(int year, int month, int day, int hour, int minute, int second)
{
    // DaysInMonth makes this leap-aware: 2008-02-29 passes and 2007-02-29 is refused.
    if (year < FirstYear || year > LastYear || month < 1 || month > 12 || day < 1
        || day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59)
        return std::nullopt;
    std::tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return LocalMoment(fields);
}

// Local midnight of the given moment; an empty record when it cannot be broken down.
CalendarRecord MidnightOf(std::time_t now)
{
    const auto fields = LocalBreakdown(now);
    if (!fields)
        return {};
    CalendarRecord record = RecordOf(*fields);
    record.hour = 0;
    record.minute = 0;
    record.second = 0;
    record.milliseconds = 0;
    return record;
}

bool SameDay(const CalendarRecord& a, const CalendarRecord& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

std::string RelativeDate(const CalendarRecord& date, int style, std::time_t now, int referenceOffsetSeconds)
{
    // The reference day is taken at now minus the offset, so a positive offset moves "today" back
    // by that many seconds.
    const CalendarRecord reference = MidnightOf(now - referenceOffsetSeconds);
    if (SameDay(date, reference)) {
        // Style 1 shows only the time for today: 13:05 gives " 1:05 pm" (%2d pads), while 12:30
        // gives "12:30 pm".
        if (style != 1)
            return RelativeWords[WordToday];
        // Unlike FormatTime, midnight keeps its hour here and reads 0:MM am.
        const bool afternoon = date.hour >= 12;
        const int hour = date.hour > 12 ? date.hour - 12 : date.hour;
        return Format("%2d:%02d %s", hour, date.minute, afternoon ? "pm" : "am");
    }
    // Tomorrow is checked before yesterday; the next three branches give "Dec 5" within the
    // reference year, "12/05/2007" for style 11 and "2007-12-05" otherwise.
    if (SameDay(date, NextDay(reference)))
        return RelativeWords[WordTomorrow];
    if (SameDay(date, PreviousDay(reference)))
        return RelativeWords[WordYesterday];
    if (date.year == reference.year)
        return Format("%s %d", ShortMonthNames[date.month], date.day);
    if (style == 11)
        return Format("%d/%02d/%d", date.month, date.day, date.year);
    return Format("%d-%02d-%02d", date.year, date.month, date.day);
}

// The number at the start of a field, read like atoi (leading white space, a sign, digits, anything
// after them ignored) except that no digits or a number beyond int is a failure rather than 0 or
// undefined behaviour.
std::optional<int> LeadingNumber(std::string_view field)
{
    // Text that is all white space, or empty, has no number.
    const size_t start = field.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos)
        return std::nullopt;
    field.remove_prefix(start);
    // The sign is taken by hand because from_chars accepts neither a leading '+' nor white space.
    const bool negative = field.front() == '-';
    if (field.front() == '-' || field.front() == '+')
        field.remove_prefix(1);
    if (field.empty() || field.front() < '0' || field.front() > '9')
        return std::nullopt;
    int value = 0;
    // from_chars stops at the first non-digit, so "05abc" reads 5; a value too large for int
    // reports result_out_of_range and fails.
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return negative ? -value : value;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // ASCII-only folding that does not depend on the locale.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// 1–12 for "jan" … "dec" in any case, 0 for any other word.
int MonthOfWord(std::string_view word)
{
    // The whole word must match, so "December" gives 0; only the three-letter forms are month
    // names.
    for (int i = 0; i < 12; ++i) {
        if (EqualsIgnoringCase(word, ParseMonthNames[i]))
            return i + 1;
    }
    return 0;
}

// Splits a text the way strtok does: leading delimiters are skipped, a token ends at the next
// delimiter, which is used up, and each call may name other delimiters. Tokens are views into the
// text, so nothing is copied.
class Tokens {
public:
    explicit Tokens(std::string_view text)
        : rest(text)
    {
    }

    // For example, Tokens("2007-12-05 3:30") with Next("-"), Next("-"), Next(" ") yields "2007",
    // "12", "05", leaving "3:30".
    std::optional<std::string_view> Next(std::string_view delimiters)
    {
        const size_t start = rest.find_first_not_of(delimiters);
        // With only delimiters left, rest is cleared, so every later call also returns nullopt.
        if (start == std::string_view::npos) {
            rest = {};
            return std::nullopt;
        }
        rest.remove_prefix(start);
        const size_t end = rest.find_first_of(delimiters);
        const std::string_view token = rest.substr(0, end);
        // Consumes the token and the single delimiter after it; a token that runs to the end
        // empties rest.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        return token;
    }

private:
    std::string_view rest;
};

// A text handed over from C ends at its first NUL; whatever follows is not part of it.
std::string_view UpToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

struct Day {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The first three tokens between one kind of separator; a missing one is a failure.
std::optional<std::array<std::string_view, 3>> ThreeTokens(std::string_view text, std::string_view separator)
{
    // Tokens after the third are ignored, so "2007-12-05-x" still gives three fields.
    Tokens tokens(text);
    const auto first = tokens.Next(separator);
    const auto second = tokens.Next(separator);
    const auto third = tokens.Next(separator);
    if (!first || !second || !third)
        return std::nullopt;
    return std::array { *first, *second, *third };
}

// "2007-12-05" (year first) or "05-Dec-07" (day first, month by name, two-digit years 50–99 in the
// 1900s and the rest in the 2000s).
std::optional<Day> DashedDay(std::string_view text)
{
    const auto fields = ThreeTokens(text, "-");
    if (!fields)
        return std::nullopt;
    // A numeric middle field means year first, so "05-12-07" is read as year 5, month 12, day 7
    // (ParseDateAt later makes it 2005); "05-Dec-07" fails the number test and goes to the
    // named-month path.
    const auto leading = LeadingNumber((*fields)[0]);
    const auto last = LeadingNumber((*fields)[2]);
    if (!leading || !last)
        return std::nullopt;
    const auto month = LeadingNumber((*fields)[1]);
    if (month && *month >= 1 && *month <= 12)
        return Day { *leading, *month, *last };
    const int named = MonthOfWord((*fields)[1]);
    if (named == 0)
        return std::nullopt;
    int year = *last;
    // "05-Dec-07" gives 7 here, which becomes 2007; "05-Dec-99" gives 1999.
    if (year >= 0 && year < 50)
        year += 2000;
    else if (year >= 50 && year < 100)
        year += 1900;
    return Day { year, named, *leading };
}

// "12/05/07": month first.
std::optional<Day> SlashedDay(std::string_view text)
{
    // No range checks here; ValidLocalMoment refuses a bad month or day later.
    const auto fields = ThreeTokens(text, "/");
    if (!fields)
        return std::nullopt;
    const auto month = LeadingNumber((*fields)[0]);
    const auto day = LeadingNumber((*fields)[1]);
    const auto year = LeadingNumber((*fields)[2]);
    if (!month || !day || !year)
        return std::nullopt;
    return Day { *year, *month, *day };
}

// "20071205". Smaller numbers are refused so that a stray count is not taken for a day.
std::optional<Day> PackedDay(std::string_view text)
{
    const auto number = LeadingNumber(text);
    if (!number || *number <= 1000000)
        return std::nullopt;
    // "20071205" is split as 20071205 / 10000 = 2007, 1205 / 100 = 12 and 5.
    return Day { *number / 10000, *number % 10000 / 100, *number % 100 };
}

std::string ClockText(const std::tm& fields, Clock clock)
{
    // The leading space in every result lets the text be appended directly after a date.
    const int hour = fields.tm_hour;
    const int minute = fields.tm_min;
    // Only the 24-hour form shows seconds. In the 12-hour form hour 0 becomes "12 am", hour 12
    // becomes "12 pm" and 13 becomes " 1 pm".
    if (clock == Clock::TwentyFourHour)
        return Format(" %d:%02d:%02d", hour, minute, fields.tm_sec);
    if (hour == 12)
        return Format(" 12:%02d pm", minute);
    if (hour > 12)
        return Format(" %2d:%02d pm", hour - 12, minute);
    if (hour == 0)
        return Format(" 12:%02d am", minute);
    return Format(" %2d:%02d am", hour, minute);
}

} // namespace

bool IsLeapYear(int year)
{
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        // A month outside 1–12 has 0 days, so ValidLocalMoment refuses any day in it.
        return 0;
    }
}

CalendarRecord NextDay(CalendarRecord record)
{
    // Steps the weekday modulo 7 and rolls the day, month and year: 2007-12-31 becomes 2008-01-01.
    // Time fields are left as they are.
    record.dayOfWeek = record.dayOfWeek == 6 ? 0 : record.dayOfWeek + 1;
    if (++record.day > DaysInMonth(record.year, record.month)) {
        record.day = 1;
        if (++record.month > 12) {
            record.month = 1;
            ++record.year;
        }
    }
    return record;
}

CalendarRecord PreviousDay(CalendarRecord record)
{
    // The month is stepped back before the day is filled, so the new month's length is used:
    // 2008-03-01 becomes 2008-02-29.
    record.dayOfWeek = record.dayOfWeek == 0 ? 6 : record.dayOfWeek - 1;
    if (--record.day < 1) {
        if (--record.month < 1) {
            record.month = 12;
            --record.year;
        }
        record.day = DaysInMonth(record.year, record.month);
    }
    return record;
}

CalendarRecord ToCalendar(DateValue date)
{
    // 0 means no date, so it gives an empty record instead of the epoch.
    if (date == 0)
        return {};
    const auto fields = LocalBreakdown(date);
    return fields ? RecordOf(*fields) : CalendarRecord {};
}

DateValue FromCalendar(const CalendarRecord& record)
{
    // Far outside the 32-bit range whatever the other fields say; also keeps year − 1900 from
    // overflowing.
    if (record.year < FirstYear - 100 || record.year > LastYear + 100)
        return 0;
    // Unlike ValidLocalMoment, fields out of range are passed on and mktime normalises them:
    // 2007-02-31 becomes 2007-03-03.
    std::tm fields {};
    fields.tm_year = record.year - 1900;
    fields.tm_mon = record.month - 1;
    fields.tm_mday = record.day;
    fields.tm_hour = record.hour;
    fields.tm_min = record.minute;
    fields.tm_sec = record.second;
    return ToDateValue(LocalMoment(fields));
}

CalendarRecord LocalNow()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto fields = LocalBreakdown(now.tv_sec);
    if (!fields)
        return {};
    CalendarRecord record = RecordOf(*fields);
    // Milliseconds are whole nanoseconds divided down: 123456789 ns gives 123.
    record.milliseconds = static_cast<int>(now.tv_nsec / 1000000);
    return record;
}

DateValue TodayAt(std::time_t now)
{
    // Goes through mktime with the DST flag left for it to decide, so the result is local midnight
    // even on a day when daylight saving changes.
    return FromCalendar(MidnightOf(now));
}

DateValue YesterdayAt(std::time_t now)
{
    return FromCalendar(PreviousDay(MidnightOf(now)));
}

DateValue TomorrowAt(std::time_t now)
{
    return FromCalendar(NextDay(MidnightOf(now)));
}

DateValue Today()
{
    return TodayAt(std::time(nullptr));
}

DateValue Yesterday()
{
    return YesterdayAt(std::time(nullptr));
}

DateValue Tomorrow()
{
    return TomorrowAt(std::time(nullptr));
}

std::string FormatDateAt(DateValue date, int style, int referenceOffsetSeconds, std::time_t now)
{
    // The "no date" value formats as an empty string in every style.
    if (date == 0)
        return {};
    // Style 5 breaks the moment down in UTC and every other style in local time.
    const auto fields = style == 5 ? GmtBreakdown(date) : LocalBreakdown(date);
    if (!fields)
        return {};
    const CalendarRecord day = RecordOf(*fields);
    const char* month = ShortMonthNames[day.month];
    // For the local date 2007-12-05: style 2 "2007-12-05", 3 "Dec 5" (with ", 2007" outside the
    // reference year), 5 and 8 "Wed, 5 Dec 2007", 6 "Dec 5, 2007", 7 "Dec07", 9 "Dec 5", 10
    // "12/05/2007", 12 "12-05".
    switch (style) {
    case 2:
        return Format("%d-%02d-%02d", day.year, day.month, day.day);
    case 3:
        if (day.year == MidnightOf(now - referenceOffsetSeconds).year)
            return Format("%s %d", month, day.day);
        return Format("%s %d, %d", month, day.day, day.year);
    case 5:
    case 8:
        return Format("%s, %d %s %d", ShortWeekdayNames[day.dayOfWeek], day.day, month, day.year);
    case 6:
        return Format("%s %d, %d", month, day.day, day.year);
    case 7:
        return Format("%s%02d", month, day.year % 100);
    case 9:
        return Format("%s %d", month, day.day);
    case 10:
        return Format("%d/%02d/%d", day.month, day.day, day.year);
    case 12:
        return Format("%02d-%02d", day.month, day.day);
    default:
        // Styles not listed, including 1 and 11, get the words relative to the reference day.
        return RelativeDate(day, style, now, referenceOffsetSeconds);
    }
}

std::string FormatDate(DateValue date, int style, int referenceOffsetSeconds)
{
    return FormatDateAt(date, style, referenceOffsetSeconds, std::time(nullptr));
}

std::string FormatTime(DateValue date, Clock clock)
{
    if (date == 0)
        return {};
    const auto fields = LocalBreakdown(date);
    // Either clock form begins with a space, and a failed breakdown gives an empty string.
    return fields ? ClockText(*fields, clock) : std::string();
}

std::string FormatDateTimeAt(
    DateValue date, int style, Clock clock, int referenceOffsetSeconds, std::time_t now)
{
    if (date == 0)
        return {};
    // Here style 6 means a full UTC stamp with long names, such as "Wednesday, 5-December-2007,
    // 14:03:09 GMT", unlike FormatDateAt's style 6.
    if (style == 6) {
        const auto gmt = GmtBreakdown(date);
        if (!gmt)
            return {};
        return Format("%s, %d-%s-%d, %d:%02d:%02d GMT", LongWeekdayNames[gmt->tm_wday], gmt->tm_mday,
            LongMonthNames[gmt->tm_mon + 1], gmt->tm_year + 1900, gmt->tm_hour, gmt->tm_min, gmt->tm_sec);
    }
    std::string text = FormatDateAt(date, style, referenceOffsetSeconds, now);
    // Style 5 pairs its UTC date with a UTC time; every other style appends the local time from
    // FormatTime.
    if (style == 5) {
        const auto gmt = GmtBreakdown(date);
        if (!gmt)
            return {};
        return text + Format(" %2d:%02d:%02d GMT", gmt->tm_hour, gmt->tm_min, gmt->tm_sec);
    }
    return text + FormatTime(date, clock);
}

std::string FormatDateTime(DateValue date, int style, Clock clock, int referenceOffsetSeconds)
{
    return FormatDateTimeAt(date, style, clock, referenceOffsetSeconds, std::time(nullptr));
}

std::string NowText()
{
    const std::time_t now = std::time(nullptr);
    // Style 2 with the 12-hour clock, as in "2007-12-05  2:03 pm", with two spaces before a
    // one-digit hour; a moment that does not fit DateValue gives an empty string.
    return FormatDateTimeAt(ToDateValue(now), 2, Clock::TwelveHour, 0, now);
}

DateValue ParseDateAt(std::string_view text, std::time_t now)
{
    // The keywords must be the whole text, in any case, so "Today" matches but "today " does not.
    text = UpToNul(text);
    if (EqualsIgnoringCase(text, "today"))
        return TodayAt(now);
    if (EqualsIgnoringCase(text, "yesterday"))
        return YesterdayAt(now);
    if (EqualsIgnoringCase(text, "tomorrow"))
        return TomorrowAt(now);

    // Dates are short; only the head of a longer text is looked at.
    text = text.substr(0, 255);
    std::optional<Day> day;
    // A dash is looked for first, so "05-Dec-07" never reaches the slash parser; a text with
    // neither must be one packed number.
    if (text.find('-') != std::string_view::npos)
        day = DashedDay(text);
    else if (text.find('/') != std::string_view::npos)
        day = SlashedDay(text);
    else
        day = PackedDay(text);
    if (!day || day->year < 0)
        return 0;

    int year = day->year;
    // Short years are widened: 7 becomes 2007, 99 becomes 1999, and 24 becomes 2024 but 25 becomes
    // 1925.
    if (year < 25)
        year += 2000;
    else if (year < 1900)
        year += 1900;
    // The result is local midnight; a day that does not exist in its month gives 0.
    return ToDateValue(ValidLocalMoment(year, day->month, day->day, 0, 0, 0));
}

DateValue ParseDate(std::string_view text)
{
    return ParseDateAt(text, std::time(nullptr));
}

DateValue ParseDateTime(std::string_view text)
{
    // The expected shape is "YYYY-MM-DD H:MM[:SS] [AM|PM]", each field ended by its own delimiter.
    Tokens tokens(UpToNul(text));
    const auto yearField = tokens.Next("-");
    const auto monthField = tokens.Next("-");
    const auto dayField = tokens.Next(" ");
    const auto hourField = tokens.Next(":");
    const auto minuteField = tokens.Next(" ");
    // The marker is optional; without it the hour is taken as a 24-hour value.
    const auto marker = tokens.Next(" ");
    if (!yearField || !monthField || !dayField || !hourField || !minuteField)
        return 0;
    const auto year = LeadingNumber(*yearField);
    const auto month = LeadingNumber(*monthField);
    const auto day = LeadingNumber(*dayField);
    const auto hour = LeadingNumber(*hourField);
    const auto minute = LeadingNumber(*minuteField);
    if (!year || !month || !day || !hour || !minute || *year < 0)
        return 0;

    int second = 0;
    // The minute token runs up to the next space, so "04:05" holds both minute and second;
    // LeadingNumber has already read the 4.
    if (const size_t colon = minuteField->find(':'); colon != std::string_view::npos) {
        const auto seconds = LeadingNumber(minuteField->substr(colon + 1));
        if (!seconds)
            return 0;
        second = *seconds;
    }

    // "12:30 PM" is half past noon and "12:30 AM" half past midnight; adding 12 to every PM hour
    // would roll the first over into the next day. A PM or AM after a 24-hour hour contradicts
    // itself and is refused.
    int clockHour = *hour;
    const bool pm = marker && EqualsIgnoringCase(*marker, "PM");
    const bool am = marker && EqualsIgnoringCase(*marker, "AM");
    // "13:00 PM" is refused, and "3:04:05 pm" becomes 15:04:05.
    if ((pm || am) && clockHour > 12)
        return 0;
    if (pm && clockHour < 12)
        clockHour += 12;
    else if (am && clockHour == 12)
        clockHour = 0;

    int fullYear = *year;
    // The cut-off here is 20, not ParseDate's 25: "19" becomes 2019 but "20" becomes 1920.
    if (fullYear < 20)
        fullYear += 2000;
    else if (fullYear < 1900)
        fullYear += 1900;
    const DateValue result
        = ToDateValue(ValidLocalMoment(fullYear, *month, *day, clockHour, *minute, second));
    // A result at or before the epoch is returned as 0, the same value as a failure.
    return result < 1 ? 0 : result;
}

} // namespace tickvane
