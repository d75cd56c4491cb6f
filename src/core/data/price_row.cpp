/*
 * Turns the text rows of a price table into timed price bars. Small readers handle each kind of
 * field: padded numbers, dates in ISO, slashed or dotted form, and times of day with or without
 * AM/PM. DateCache remembers the last date text and the month anchors of plain ISO dates, so
 * conversions are skipped on repeated or consecutive dates. It also measures day lengths so
 * WallClock can place times on days when the clocks change. A RowReader splits each row into a
 * reused list of field views; Field, TimeFromFields and WallClock then read the fields from the
 * latest Split. The time of the row read before is kept to resolve the hour that happens twice
 * when the clocks go back.
 */
#include "core/data/price_row.h"

#include "core/util/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tickvane {
namespace {

// Both kinds of quote and a stray carriage return count as padding, so quoted fields and CRLF rows
// read like plain ones.
std::string_view Trim(std::string_view text)
{
    auto isPadding = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '\r'; };
    while (!text.empty() && isPadding(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isPadding(text.back()))
        text.remove_suffix(1);
    return text;
}

// Saturates instead of wrapping, so a time or number beyond the 32-bit range becomes the nearest
// limit.
int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Year, month and day of a text in exactly the form "YYYY-MM-DD" with a real day.
bool PlainIsoDate(std::string_view text, int& year, int& month, int& day)
{
    // The separators are checked first, so the loop only needs to see digits; "2019-02-15" gives
    // 2019, 2 and 15.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    int value[3] = { 0, 0, 0 };
    const int starts[3] = { 0, 5, 8 };
    const int lengths[3] = { 4, 2, 2 };
    for (int part = 0; part < 3; ++part) {
        for (int i = 0; i < lengths[part]; ++i) {
            const char c = text[static_cast<size_t>(starts[part] + i)];
            if (c < '0' || c > '9')
                return false;
            value[part] = value[part] * 10 + (c - '0');
        }
    }
    year = value[0];
    month = value[1];
    day = value[2];
    // A text rejected here, such as "2019-02-30" or a year before 1900, is not dropped:
    // DateCache::Get hands it to ParsePriceDate.
    return year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// Zero-pads the parts into ISO form and lets ParseDate give local midnight; the anchors below take
// 0 as a failed conversion.
DateValue Midnight(int year, int month, int day)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", year, month, day);
    return ParseDate(text);
}

} // namespace

std::optional<DateValue> DateCache::FromMonth(int year, int month, int day)
{
    constexpr int64_t Day = 86400;
    // One key per calendar month (March 2020 gives 24242), so the three conversions run once per
    // month of consecutive rows.
    const int key = year * 12 + month - 1;
    if (key != monthKey) {
        monthKey = key;
        const int length = DaysInMonth(year, month);
        const DateValue first = Midnight(year, month, 1);
        const DateValue middle = Midnight(year, month, 15);
        const DateValue next = month == 12 ? Midnight(year + 1, 1, 1) : Midnight(year, month + 1, 1);
        // The half-month is clean only when the midnights of the 1st and the 15th are exactly 14
        // days apart, meaning no clock change lies between them. For the second half, in a 30-day
        // month, the 1st of the next month must be 16 days after the 15th.
        const bool firstClean = first != 0 && middle != 0 && middle - static_cast<int64_t>(first) == 14 * Day;
        const bool secondClean
            = middle != 0 && next != 0 && next - static_cast<int64_t>(middle) == (length - 14) * Day;
        firstHalf = firstClean ? first : 0;
        secondHalf = secondClean ? middle : 0;
    }
    // Day 10 is firstHalf plus 9 days; day 20 is secondHalf plus 5 days.
    if (day < 15 && firstHalf != 0)
        return static_cast<DateValue>(firstHalf + (day - 1) * Day);
    if (day >= 15 && secondHalf != 0)
        return static_cast<DateValue>(secondHalf + (day - 15) * Day);
    // The half-month holds a clock change, so counting days would be an hour off; Get converts
    // this date on its own instead.
    return std::nullopt;
}

DateValue DateCache::Get(std::string_view text, DateOrder order)
{
    // Consecutive intraday rows share a date text, so only the first row of each day is converted.
    if (filled && text == lastText)
        return lastValue;
    int year = 0, month = 0, day = 0;
    std::optional<DateValue> value;
    if (PlainIsoDate(text, year, month, day))
        value = FromMonth(year, month, day);
    lastText.assign(text);
    lastValue = value ? *value : ParsePriceDate(text, order);
    filled = true;
    return lastValue;
}

bool DateCache::RegularDay(DateValue midnight)
{
    // Only a new midnight is measured again; the rows of one day reuse the result.
    if (midnight != checkedMidnight) {
        checkedMidnight = midnight;
        const CalendarRecord start = ToCalendar(midnight);
        const DateValue next = FromCalendar(NextDay(start));
        // A day whose next midnight cannot be converted is taken as regular. On the day the clocks
        // go forward the length is 82,800 s, and on the day they go back it is 90,000 s.
        dayLength = next == 0 ? 86400 : static_cast<int64_t>(next) - midnight;
        // Where the clocks move forward at midnight the day begins at 1:00, and counting its
        // hours from there is an hour off all day.
        if (start.hour != 0 || start.minute != 0)
            dayLength = 86400 - 3600;
    }
    return dayLength == 86400;
}

std::string_view DatePart(std::string_view field)
{
    for (size_t i = 0; i < field.size(); ++i) {
        // A "T" counts only after a digit, so "Tue 09:30" is cut at its blank and not at its first
        // letter; "2015-09-23T20:57" gives "2015-09-23".
        if (field[i] == ' ' || (field[i] == 'T' && i > 0 && field[i - 1] >= '0' && field[i - 1] <= '9'))
            return field.substr(0, i);
    }
    return field;
}

DateValue ParsePriceDate(std::string_view text, DateOrder order)
{
    const std::string_view date = DatePart(text);
    // Dots count only when there is no dash or slash, so "2019.02.15" is dotted but a decimal time
    // like "20:57:42.146" after an ISO date is not.
    const bool dotted
        = date.find('.') != std::string_view::npos && date.find_first_of("-/") == std::string_view::npos;
    const bool dayFirstSlashes = order == DateOrder::DayFirst && date.find('/') != std::string_view::npos;
    // Every other form, including month-first slashes, is left to ParseDate with the whole text.
    if (!dotted && !dayFirstSlashes)
        return ParseDate(text);
    // Three whole numbers between the separators, nothing else.
    const char separator = dotted ? '.' : '/';
    int parts[3] = { 0, 0, 0 };
    size_t digits[3] = { 0, 0, 0 };
    int part = 0;
    for (const char c : date) {
        if (c == separator) {
            if (++part > 2)
                return 0;
        } else if (c >= '0' && c <= '9' && digits[part] < 6) {
            parts[part] = parts[part] * 10 + (c - '0');
            ++digits[part];
        } else {
            return 0;
        }
    }
    // Exactly three non-empty parts are needed: "15.02" or "15..2019" give 0.
    if (part != 2 || digits[0] == 0 || digits[1] == 0 || digits[2] == 0)
        return 0;
    // Dotted dates are year first when they begin with the year, else day first.
    const bool yearFirst = dotted && digits[0] == 4;
    const int year = yearFirst ? parts[0] : parts[2];
    const int day = yearFirst ? parts[2] : parts[0];
    char iso[32];
    std::snprintf(iso, sizeof(iso), "%d-%d-%d", year, parts[1], day);
    return ParseDate(iso);
}

int32_t TimeOfDaySeconds(std::string_view text)
{
    text = Trim(text);
    // Only a trailing AM or PM is a marker: a month name or a weekday before the time is not.
    bool pm = false;
    // "9:30 PM" becomes "9:30" with pm set, while "Mar" at the end of a text is left alone because
    // no 'A' or 'P' precedes its 'r'.
    if (text.size() >= 2 && (text.back() == 'M' || text.back() == 'm')) {
        const char before = text[text.size() - 2];
        if (before == 'p' || before == 'P' || before == 'a' || before == 'A') {
            pm = before == 'p' || before == 'P';
            text.remove_suffix(2);
            while (!text.empty() && text.back() == ' ')
                text.remove_suffix(1);
        }
    }
    // The time part: what follows the blank (or the ISO "T") in front of the first colon, or,
    // without a colon, what follows the first blank or "T".
    const size_t colon = text.find(':');
    const size_t searchEnd = colon == std::string_view::npos ? text.size() : colon;
    size_t start = std::string_view::npos;
    // With a colon the loop does not stop, so the last blank or "T" before the colon wins:
    // "05-Mar-12 9:30" starts at "9:30". Without a colon the first one wins: "2012-03-05 0930"
    // starts at "0930".
    for (size_t i = 0; i < searchEnd; ++i) {
        const bool isoT = text[i] == 'T' && i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9';
        if (text[i] == ' ' || isoT) {
            start = i + 1;
            if (colon == std::string_view::npos)
                break;
        }
    }
    if (start != std::string_view::npos)
        text.remove_prefix(start);

    int64_t numbers[3] = { 0, 0, 0 };
    int count = 0;
    std::string_view rest = text;
    // Up to three colon-separated parts become hour, minute and second; "20:57:42.146" gives 20,
    // 57 and 42.
    while (count < 3) {
        const size_t next = rest.find(':');
        numbers[count++] = LeadingInteger(rest.substr(0, next));
        if (next == std::string_view::npos)
            break;
        rest.remove_prefix(next + 1);
    }
    int64_t hour = numbers[0];
    int64_t minute = numbers[1];
    int64_t second = numbers[2];
    if (count == 1) {
        size_t digits = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
            ++digits;
        // A single run of five or more digits is HHMMSS (93015 gives 9:30:15); a shorter one is
        // HHMM (930 gives 9:30).
        if (digits >= 5) {
            // HHMMSS
            hour = numbers[0] / 10000;
            minute = numbers[0] / 100 % 100;
            second = numbers[0] % 100;
        } else {
            hour = numbers[0] / 100;
            minute = numbers[0] % 100;
        }
    }
    if (pm)
        hour += 12;
    // 12:15 PM becomes hour 24 and is put back to 12, so noon is not pushed into the next day.
    if (hour == 24)
        hour = 12;
    return ClampToInt32(hour * 3600 + minute * 60 + second);
}

std::optional<double> ReadNumber(std::string_view field)
{
    field = Trim(field);
    // std::from_chars does not accept a leading '+', so it is removed first.
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Empty fields, text with no number at the start, and infinities or NaN all give nullopt.
    if (error != std::errc() || end == field.data() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

RowReader::RowReader(const ColumnMap& map, DateValue noDateBase, DateOrder order)
    : map(map)
    , noDateBase(noDateBase)
    , order(order)
{
    // RowTime only needs the fields up to the date and time columns; with date 0 and time 1 it
    // splits just two.
    timeFieldCount = static_cast<size_t>(std::max(map.date, map.time) + 1);
    allFieldCount = static_cast<size_t>(
        std::max({ map.date, map.time, map.open, map.close, map.high, map.low, map.volume, map.adjClose })
        + 1);
    // The scratch list fits the larger of the two counts, so Split never writes past its end.
    fields.resize(std::max(timeFieldCount, allFieldCount));
}

size_t RowReader::Split(std::string_view row, size_t count)
{
    // A row ends at its line feed (and a carriage return just before it).
    if (const size_t lf = row.find('\n'); lf != std::string_view::npos) {
        row = row.substr(0, lf);
        if (!row.empty() && row.back() == '\r')
            row.remove_suffix(1);
    }
    const char separator = map.separator;
    const char* p = row.data();
    const char* const end = p + row.size();
    fieldCount = 0;
    // Runs of separators count as one and make no empty fields, so a row with an empty field
    // shifts the fields after it, as the tables this reads have always been read.
    while (fieldCount < count) {
        // Leading and repeated separators are skipped, so "a,,b" yields the two fields "a" and
        // "b".
        while (p < end && *p == separator)
            ++p;
        if (p == end)
            break;
        const void* found = std::memchr(p, separator, static_cast<size_t>(end - p));
        const char* fieldEnd = found ? static_cast<const char*>(found) : end;
        fields[fieldCount++] = std::string_view(p, static_cast<size_t>(fieldEnd - p));
        p = fieldEnd;
    }
    return fieldCount;
}

// A column left out of the map (negative) or beyond the fields of a short row reads as an empty
// view.
std::string_view RowReader::Field(int32_t column) const
{
    if (column < 0 || static_cast<size_t>(column) >= fieldCount)
        return {};
    return fields[static_cast<size_t>(column)];
}

std::optional<int32_t> RowReader::TimeFromFields(DateValue timeOfDayFrom)
{
    int64_t time = noDateBase;
    if (map.date >= 0) {
        std::string_view dateText = Trim(Field(map.date));
        // When one column holds both date and time, only its date part is used here; the time is
        // read from the same field below.
        if (map.time == map.date)
            dateText = DatePart(dateText);
        if (dateText.empty())
            return std::nullopt;
        time = dates.Get(dateText, order);
        // A date that ParsePriceDate cannot read makes the row no data row.
        if (time == 0)
            return std::nullopt;
    }
    // Rows dated before timeOfDayFrom keep the bare date; Read passes INT32_MIN, so it always adds
    // the time of day.
    if (map.time >= 0 && time >= timeOfDayFrom && static_cast<size_t>(map.time) < fieldCount)
        time = WallClock(static_cast<DateValue>(time), TimeOfDaySeconds(Field(map.time)));
    // Recorded for WallClock to pick between the two moments of a repeated hour on the next row.
    previous = time;
    return ClampToInt32(time);
}

// The moment the clock on the wall showed `seconds` after the start of the day that begins at
// `midnight`. Adding the seconds to midnight is right on every day but the two a year when the
// clocks change; those go through the calendar.
int64_t RowReader::WallClock(DateValue midnight, int32_t seconds)
{
    const int64_t plain = static_cast<int64_t>(midnight) + seconds;
    // On a regular day, or at midnight itself, plain addition is right and the calendar is
    // skipped.
    if (seconds == 0 || dates.RegularDay(midnight))
        return plain;
    CalendarRecord wall = ToCalendar(midnight);
    wall.hour = seconds / 3600;
    wall.minute = seconds / 60 % 60;
    wall.second = seconds % 60;
    const DateValue moment = FromCalendar(wall);
    if (moment == 0)
        return plain;
    // When the clocks go back, the same wall-clock time names two moments one shift apart: take
    // the one that follows the row before in the file's order.
    const int64_t shift = std::llabs(dates.DayLength() - 86400);
    const CalendarRecord shown = ToCalendar(moment);
    int64_t best = moment;
    bool found = false;
    // Only candidates that show the same wall-clock time as the converted moment are kept, so a
    // time outside the repeated hour has only itself to choose.
    for (const int64_t candidate : { moment - shift, static_cast<int64_t>(moment), moment + shift }) {
        if (candidate < INT32_MIN || candidate > INT32_MAX
            || ToCalendar(static_cast<DateValue>(candidate)) != shown)
            continue;
        // Oldest first, the earliest candidate after the previous row wins; newest first, the
        // latest candidate before it wins.
        const bool follows = previous == 0 || (newestFirst ? candidate < previous : candidate > previous);
        const bool closer = newestFirst ? candidate > best : candidate < best;
        if (follows && (!found || closer)) {
            best = candidate;
            found = true;
        }
    }
    // When no candidate follows the previous row, the calendar's own moment is used.
    return best;
}

std::optional<int32_t> RowReader::RowTime(std::string_view row, DateValue timeOfDayFrom)
{
    // Only the date and time fields are split, which is all a time lookup needs.
    Split(row, timeFieldCount);
    return TimeFromFields(timeOfDayFrom);
}

std::optional<PriceBar> RowReader::Read(std::string_view row)
{
    PriceBar bar;
    if (Read(row, bar) != RowKind::Bar)
        return std::nullopt;
    return bar;
}

RowReader::RowKind RowReader::Read(std::string_view row, PriceBar& bar)
{
    Split(row, allFieldCount);
    const std::optional<int32_t> time = TimeFromFields(INT32_MIN);
    // A row without a readable date is not counted at all, unlike a dated row with bad numbers.
    if (!time)
        return RowKind::NotARow;

    const std::optional<double> close = ReadNumber(Field(map.close));
    if (!close)
        return RowKind::Unreadable;
    // The caller's bar is reset so no value from an earlier row survives.
    bar = PriceBar {};
    bar.time = *time;
    bar.close = static_cast<float>(*close);

    // A price column that is there must hold a number; a row too short to reach it takes the close.
    auto price = [&](int32_t column, float& out) {
        out = bar.close;
        if (column < 0 || static_cast<size_t>(column) >= fieldCount)
            return true;
        const std::optional<double> value = ReadNumber(Field(column));
        if (!value)
            return false;
        out = static_cast<float>(*value);
        return true;
    };
    if (!price(map.open, bar.open) || !price(map.high, bar.high) || !price(map.low, bar.low))
        return RowKind::Unreadable;

    // The volume is cut to a whole number and clamped to the 32-bit range; an unreadable volume
    // leaves 0.
    if (map.volume >= 0) {
        if (const std::optional<double> volume = ReadNumber(Field(map.volume))) {
            const double whole = std::trunc(*volume);
            bar.volume = static_cast<int32_t>(
                std::clamp(whole, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
        }
    }

    if (map.adjClose >= 0) {
        const std::optional<double> adjusted = ReadNumber(Field(map.adjClose));
        if (adjusted) {
            const float adjustedClose = static_cast<float>(*adjusted);
            // With close 50 and adjusted close 25 the scale is 0.5, so an open of 48 becomes 24. A
            // zero close is left unscaled to avoid dividing by zero.
            if (adjustedClose != bar.close && bar.close != 0) {
                const double scale = static_cast<double>(adjustedClose) / static_cast<double>(bar.close);
                bar.open = static_cast<float>(bar.open * scale);
                bar.low = static_cast<float>(bar.low * scale);
                bar.high = static_cast<float>(bar.high * scale);
                bar.close = adjustedClose;
            }
        }
    }
    return RowKind::Bar;
}

std::optional<PriceBar> ReadRow(std::string_view row, const ColumnMap& map)
{
    // A fresh reader each call carries no date memory or previous row; a table without dates is
    // given today's date.
    RowReader reader(map, map.date < 0 ? Today() : 0);
    return reader.Read(row);
}

} // namespace tickvane
