#include "core/data/price_row.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tickvane {
namespace {

std::string_view Trim(std::string_view text)
{
    auto isPadding = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '\r'; };
    while (!text.empty() && isPadding(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isPadding(text.back()))
        text.remove_suffix(1);
    return text;
}

// The leading whole number of a text, as C's atoi reads it (blanks and a sign first, digits up to
// the first other character, 0 when there are none), kept far from overflow.
int64_t LeadingInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), 1'000'000'000);
    return negative ? -value : value;
}

int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Year, month and day of a text in exactly the form "YYYY-MM-DD" with a real day.
bool PlainIsoDate(std::string_view text, int& year, int& month, int& day)
{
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
    return year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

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
    const int key = year * 12 + month - 1;
    if (key != monthKey) {
        monthKey = key;
        const int length = DaysInMonth(year, month);
        const DateValue first = Midnight(year, month, 1);
        const DateValue middle = Midnight(year, month, 15);
        const DateValue next = month == 12 ? Midnight(year + 1, 1, 1) : Midnight(year, month + 1, 1);
        const bool firstClean = first != 0 && middle != 0 && middle - static_cast<int64_t>(first) == 14 * Day;
        const bool secondClean
            = middle != 0 && next != 0 && next - static_cast<int64_t>(middle) == (length - 14) * Day;
        firstHalf = firstClean ? first : 0;
        secondHalf = secondClean ? middle : 0;
    }
    if (day < 15 && firstHalf != 0)
        return static_cast<DateValue>(firstHalf + (day - 1) * Day);
    if (day >= 15 && secondHalf != 0)
        return static_cast<DateValue>(secondHalf + (day - 15) * Day);
    return std::nullopt;
}

DateValue DateCache::Get(std::string_view text)
{
    if (filled && text == lastText)
        return lastValue;
    int year = 0, month = 0, day = 0;
    std::optional<DateValue> value;
    if (PlainIsoDate(text, year, month, day))
        value = FromMonth(year, month, day);
    lastText.assign(text);
    lastValue = value ? *value : ParseDate(text);
    filled = true;
    return lastValue;
}

int32_t TimeOfDaySeconds(std::string_view text)
{
    text = Trim(text);
    // The AM/PM marker comes off first, so that "9:30 PM" in a field of its own is not mistaken
    // for a date and time separated by a blank.
    bool pm = false;
    const size_t m = text.find_first_of("Mm");
    if (m != std::string_view::npos) {
        size_t cut = m;
        if (m > 0) {
            const char before = text[m - 1];
            pm = before == 'p' || before == 'P';
            if (pm || before == 'a' || before == 'A')
                cut = m - 1;
        }
        if (cut > 0 && text[cut - 1] == ' ')
            --cut;
        text = text.substr(0, cut);
    }
    if (const size_t blank = text.find(' '); blank != std::string_view::npos)
        text = text.substr(blank + 1);

    int64_t numbers[3] = { 0, 0, 0 };
    int count = 0;
    while (count < 3) {
        const size_t colon = text.find(':');
        numbers[count++] = LeadingInteger(text.substr(0, colon));
        if (colon == std::string_view::npos)
            break;
        text.remove_prefix(colon + 1);
    }
    int64_t hour = numbers[0];
    int64_t minute = numbers[1];
    int64_t second = numbers[2];
    if (count == 1) {
        hour = numbers[0] / 100;
        minute = numbers[0] % 100;
    }
    if (pm)
        hour += 12;
    if (hour == 24)
        hour = 12;
    return ClampToInt32(hour * 3600 + minute * 60 + second);
}

std::optional<double> ReadNumber(std::string_view field)
{
    field = Trim(field);
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end == field.data() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

RowReader::RowReader(const ColumnMap& map, DateValue noDateBase)
    : map(map)
    , noDateBase(noDateBase)
{
    timeFieldCount = static_cast<size_t>(std::max(map.date, map.time) + 1);
    allFieldCount = static_cast<size_t>(
        std::max({ map.date, map.time, map.open, map.close, map.high, map.low, map.volume, map.adjClose })
        + 1);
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
        const std::string_view dateText = Trim(Field(map.date));
        if (dateText.empty())
            return std::nullopt;
        time = dates.Get(dateText);
        if (time == 0)
            return std::nullopt;
    }
    if (map.time >= 0 && time >= timeOfDayFrom && static_cast<size_t>(map.time) < fieldCount)
        time += TimeOfDaySeconds(Field(map.time));
    return ClampToInt32(time);
}

std::optional<int32_t> RowReader::RowTime(std::string_view row, DateValue timeOfDayFrom)
{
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
    if (!time)
        return RowKind::NotARow;

    const std::optional<double> close = ReadNumber(Field(map.close));
    if (!close)
        return RowKind::Unreadable;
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
    RowReader reader(map, map.date < 0 ? Today() : 0);
    return reader.Read(row);
}

} // namespace tickvane
