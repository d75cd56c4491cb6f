#pragma once

#include "core/data/price_bar.h"
#include "core/method/bar_calendar.h"
#include "core/method/deriz.h"
#include "core/method/signal_marks.h"
#include "core/method/ultra_stability.h"
#include "core/platform/sound_player.h"
#include "core/util/dates.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tickvane::test {

// Every method test runs in New York time, where the sessions of the fixtures are laid out.
constexpr const char* NewYork = "America/New_York";

class NewYorkTime : public testing::Test {
protected:
    ScopedEnv zone { "TZ", NewYork };
};

// A local moment "2024-03-04 09:30" (the zone must be set).
inline DateValue At(const std::string& text)
{
    const DateValue value = ParseDateTime(text);
    EXPECT_NE(value, 0) << text;
    return value;
}

inline PriceBar Bar(DateValue time, double open, double low, double high, double close)
{
    return { time, static_cast<float>(open), static_cast<float>(low), static_cast<float>(high),
        static_cast<float>(close), 1000 };
}

// A bar whose open, low, high and close all sit at one price.
inline PriceBar Flat(DateValue time, double price)
{
    return Bar(time, price, price, price, price);
}

// Bars one `step` apart from `start`, each flat at `price` (change them afterwards).
inline std::vector<PriceBar> Bars(const std::string& start, int count, double price, int stepSeconds = 60)
{
    std::vector<PriceBar> bars;
    const DateValue first = At(start);
    for (int i = 0; i < count; ++i)
        bars.push_back(Flat(first + i * stepSeconds, price));
    return bars;
}

// Index of the bar at a local moment, or -1.
inline int32_t IndexAt(const std::vector<PriceBar>& bars, const std::string& when)
{
    const DateValue time = At(when);
    for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i].time == time)
            return static_cast<int32_t>(i);
    return -1;
}

inline BarCalendar CalendarOf(const std::vector<PriceBar>& bars)
{
    BarCalendar calendar;
    calendar.Update(bars, static_cast<int32_t>(bars.size()));
    return calendar;
}

class RecordingSoundPlayer : public SoundPlayer {
public:
    void Play(const std::string& fileName) override { played.push_back(fileName); }
    std::vector<std::string> played;
};

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

} // namespace tickvane::test

namespace tickvane::test {

// One-minute bars of a regular session, `date` 09:30 to 16:00 inclusive: open and close 100, low 99,
// high 101.
inline std::vector<PriceBar> Session(const std::string& date)
{
    std::vector<PriceBar> bars;
    const DateValue start = At(date + " 09:30");
    for (int i = 0; i <= 390; ++i)
        bars.push_back(Bar(start + i * 60, 100, 99, 101, 100));
    return bars;
}

inline void Append(std::vector<PriceBar>& bars, const std::vector<PriceBar>& more)
{
    bars.insert(bars.end(), more.begin(), more.end());
}

// The bar at a local moment; fails the test when there is none.
inline PriceBar& BarAt(std::vector<PriceBar>& bars, const std::string& when)
{
    const int32_t index = IndexAt(bars, when);
    EXPECT_GE(index, 0) << when;
    return bars[static_cast<size_t>(index < 0 ? 0 : index)];
}

} // namespace tickvane::test

namespace tickvane {

// Readable failure messages for the method's records.
inline void PrintTo(const MethodZone& z, std::ostream* out)
{
    *out << "zone{" << z.firstIndex << ".." << z.lastIndex << " side " << z.side << "}";
}
inline void PrintTo(const DeriZMark& m, std::ostream* out)
{
    *out << "mark{bar " << m.bar << " side " << m.side << (m.entry ? " entry}" : " exit}");
}
inline void PrintTo(const SignalMark& m, std::ostream* out)
{
    *out << "mark{bar " << m.bar << " type " << m.type << "}";
}

} // namespace tickvane

namespace tickvane {
inline void PrintTo(const StabilityPoint& p, std::ostream* out)
{
    *out << "point{high " << p.high << " low " << p.low << " bar " << p.bar << "}";
}
} // namespace tickvane

namespace tickvane::test {

// Calls `day` with local midnight of each weekday from `first` on until it returns false.
template <typename Day> void ForEachWeekday(CalendarRecord first, Day day)
{
    for (CalendarRecord date = first;; date = NextDay(date)) {
        const DateValue midnight = FromCalendar(date);
        const int weekday = ToCalendar(midnight).dayOfWeek;
        if (weekday != 0 && weekday != 6 && !day(midnight))
            return;
    }
}

// A random walk of one-minute bars over `days` weekdays from 2024-03-04 (New York changes its clocks
// on 10 March): each day a few bars before the session (from 8:00), the session 9:30 to 16:00, and
// a few after it (to 16:30).
inline std::vector<PriceBar> RandomIntraday(unsigned seed, int days)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> move(-0.3, 0.3);
    std::vector<PriceBar> bars;
    double price = 100;
    int made = 0;
    // Counted from local midnight of each day, so the sessions keep their hours across the change.
    ForEachWeekday({ 2024, 3, 0, 4 }, [&](DateValue day) {
        const auto add = [&](DateValue time) {
            const double open = price;
            price += move(random);
            const double high = std::max(open, price) + std::abs(move(random)) * 0.5;
            const double low = std::min(open, price) - std::abs(move(random)) * 0.5;
            bars.push_back(Bar(time, open, low, high, price));
        };
        for (int m = 8 * 60; m < 9 * 60 + 30; m += 15)
            add(day + m * 60);
        for (int m = 9 * 60 + 30; m <= 16 * 60 + 30; ++m)
            add(day + m * 60);
        return ++made < days;
    });
    return bars;
}

// A tick index at the instrument's bar times: a random walk between about -400 and 400.
inline std::vector<PriceBar> RandomTicks(const std::vector<PriceBar>& bars, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> move(-40, 40);
    std::vector<PriceBar> ticks;
    double value = 0;
    for (const PriceBar& bar : bars) {
        const double open = value;
        value = std::clamp(value + move(random), -400.0, 400.0);
        const double high = std::max(open, value) + std::abs(move(random));
        const double low = std::min(open, value) - std::abs(move(random));
        ticks.push_back(Bar(bar.time, open, low, high, value));
    }
    return ticks;
}

// Daily bars (weekdays) from 2000-01-03, a random walk.
inline std::vector<PriceBar> RandomDaily(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> move(-2, 2);
    std::vector<PriceBar> bars;
    double price = 100;
    ForEachWeekday({ 2000, 1, 0, 3 }, [&](DateValue day) {
        const double open = std::max(5.0, price + move(random) * 0.7); // gaps now and then
        price = std::max(5.0, open + move(random));
        bars.push_back(Bar(day, open, std::min(open, price) - std::abs(move(random)),
            std::max(open, price) + std::abs(move(random)), price));
        return static_cast<int>(bars.size()) < count;
    });
    return bars;
}

} // namespace tickvane::test
