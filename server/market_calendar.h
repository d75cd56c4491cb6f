#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

namespace tickvane::server {

// A calendar day, proleptic Gregorian.
struct Day {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const Day&) const = default;
};

// Days since 1970-01-01 of a civil date, and back.
int64_t DaysFromCivil(int year, int month, int day);
inline int64_t DaysFromCivil(const Day& day)
{
    return DaysFromCivil(day.year, day.month, day.day);
}
Day CivilFromDays(int64_t days);

// 0 = Sunday.
int Weekday(int64_t days);

// Weekdays, except New Year's Day, Independence Day and Christmas.
bool IsTradingDay(int64_t days);

// A "YYYY-MM-DD" text of a real day; false for anything else.
bool ParseDay(std::string_view text, Day& day);

// A small, fully specified generator, so a generated series is the same on every machine and
// with every library.
class SplitMix {
public:
    explicit SplitMix(uint64_t seed)
        : state(seed)
    {
    }
    uint64_t Next()
    {
        uint64_t z = (state += 0x9E37'79B9'7F4A'7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBULL;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; } // [0, 1)
    double Normal();

private:
    uint64_t state;
};

// FNV-1a of a symbol: the seed of its series.
uint64_t HashSymbol(std::string_view symbol);

} // namespace tickvane::server
