#pragma once

#include "core/data/price_bar.h"
#include "core/method/bar_calendar.h"
#include "core/platform/sound_player.h"
#include "core/util/dates.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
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
