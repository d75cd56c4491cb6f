/*
 * Converts between civil dates and a signed day count from 1970-01-01, derives weekdays and
 * trading days from that count, parses strict "YYYY-MM-DD" text, and supplies the normal draws and
 * the symbol hash behind generated price series. ParseDay checks a date by converting it to a
 * count and back, so the two conversions must stay exact inverses.
 */
#include "server/market_calendar.h"

#include <algorithm>
#include <charconv>
#include <numbers>

namespace tickvane::server {

// H. Hinnant's algorithms.
int64_t DaysFromCivil(int year, int month, int day)
{
    // January and February count as the last months of the previous year, so a leap day ends its
    // year; 1970-01-01 becomes year 1969, era 4, day 306 of its year, and the result is 0.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

Day CivilFromDays(int64_t days)
{
    days += 719'468;
    const int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const int64_t dayOfEra = days - era * 146'097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
    return { year, month, day };
}

// The second modulo keeps negative counts in range: day -5 gives (-1 + 7) % 7 = 6, a Saturday.
int Weekday(int64_t days)
{
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

bool IsTradingDay(int64_t days)
{
    const int weekday = Weekday(days);
    if (weekday == 0 || weekday == 6)
        return false;
    const Day date = CivilFromDays(days);
    // Only the fixed dates are closed: a holiday on a weekend leaves the neighbouring Friday or
    // Monday a trading day.
    return !((date.month == 1 && date.day == 1) || (date.month == 7 && date.day == 4)
        || (date.month == 12 && date.day == 25));
}

bool ParseDay(std::string_view text, Day& day)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    const auto number = [&](size_t at, size_t length, int& value) {
        const char* begin = text.data() + at;
        const auto [end, error] = std::from_chars(begin, begin + length, value);
        return error == std::errc() && end == begin + length;
    };
    Day parsed;
    if (!number(0, 4, parsed.year) || !number(5, 2, parsed.month) || !number(8, 2, parsed.day))
        return false;
    // The round trip refuses days past a month's end: an April 31 comes back as May 1, which
    // differs from the parsed value.
    if (parsed.month < 1 || parsed.month > 12 || parsed.day < 1
        || CivilFromDays(DaysFromCivil(parsed)) != parsed)
        return false;
    day = parsed;
    return true;
}

double SplitMix::Normal()
{
    // The floor keeps the logarithm finite when Uniform returns exactly 0.
    const double u1 = std::max(Uniform(), 1e-300);
    const double u2 = Uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

uint64_t HashSymbol(std::string_view symbol)
{
    uint64_t hash = 0xCBF2'9CE4'8422'2325ULL;
    for (const char c : symbol) {
        // Casting to unsigned char makes bytes above 0x7F hash the same whether char is signed or
        // not.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100'0000'01B3ULL;
    }
    return hash;
}

} // namespace tickvane::server
