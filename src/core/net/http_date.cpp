/*
 * Converts between the HTTP date text servers send and a moment in seconds since 1970 UTC.
 * ParseHttpDate splits the text on blanks, reads the day, month name, year and hh:mm:ss by
 * position, and hands the fields to timegm so no local time zone enters. FormatHttpDate goes the
 * other way through gmtime_r and the shared weekday and month name tables.
 */
#include "core/net/http_date.h"

#include "core/util/format.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <strings.h>
#include <vector>

namespace tickvane {

namespace {

// Runs of spaces and tabs separate words and never yield empty ones: "Sun,  06\tNov" gives "Sun,",
// "06", "Nov".
std::vector<std::string_view> SplitBlanks(std::string_view text)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool ReadNumber(std::string_view word, int& value)
{
    if (word.empty())
        return false;
    // The whole word must be digits, with at most a leading minus: "08" reads as 8, while "+8" or
    // "8," fail.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

int MonthNumber(std::string_view word)
{
    for (int month = 1; month <= 12; ++month) {
        // The table is indexed from 1 for January, the same indexing FormatHttpDate uses with
        // tm_mon + 1; the match ignores case.
        const std::string_view name = ShortMonthNames[month];
        if (word.size() == name.size() && strncasecmp(word.data(), name.data(), name.size()) == 0)
            return month;
    }
    return 0;
}

} // namespace

DateValue ParseHttpDate(std::string_view text)
{
    if (text.size() < 5)
        return 0;
    const std::vector<std::string_view> words = SplitBlanks(text);
    // weekday, day, month, year, time; the zone word may be missing.
    if (words.size() < 5)
        return 0;
    std::tm fields {};
    int day = 0;
    int year = 0;
    if (!ReadNumber(words[1], day) || !ReadNumber(words[3], year))
        return 0;
    const int month = MonthNumber(words[2]);
    if (month == 0)
        return 0;

    const std::string_view time = words[4];
    const size_t colon1 = time.find(':');
    // For "08:49:37" colon1 is 2 and colon2 is 5, giving "08", "49" and "37"; a text with a single
    // colon leaves colon2 at npos and is rejected.
    const size_t colon2 = colon1 == std::string_view::npos ? colon1 : time.find(':', colon1 + 1);
    if (colon2 == std::string_view::npos)
        return 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!ReadNumber(time.substr(0, colon1), hour)
        || !ReadNumber(time.substr(colon1 + 1, colon2 - colon1 - 1), minute)
        || !ReadNumber(time.substr(colon2 + 1), second))
        return 0;
    // Second 60 is let through; timegm carries it into the next minute, as it carries day 31 of a
    // shorter month into the next month.
    if (day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 60)
        return 0;

    fields.tm_year = year - 1900;
    // A two-digit year: "05" gives 5 − 1900 = −1895, and adding 2000 makes 105, the tm form of
    // 2005.
    if (fields.tm_year < 0)
        fields.tm_year += 2000;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    const std::time_t moment = timegm(&fields);
    if (moment < 1 || moment > std::numeric_limits<DateValue>::max())
        return 0;
    return static_cast<DateValue>(moment);
}

std::string FormatHttpDate(std::time_t moment)
{
    std::tm fields {};
    gmtime_r(&moment, &fields);
    // Built from the name tables, not strftime, so the process locale cannot translate it.
    return Format("%s, %02d %s %d %02d:%02d:%02d GMT", ShortWeekdayNames[fields.tm_wday], fields.tm_mday,
        ShortMonthNames[fields.tm_mon + 1], fields.tm_year + 1900, fields.tm_hour, fields.tm_min,
        fields.tm_sec);
}

} // namespace tickvane
