#pragma once

#include "core/data/price_bar.h"
#include "core/platform/registry_store.h"
#include "core/trading/account_orders.h"
#include "core/trading/indicator_source.h"
#include "core/trading/session_clock.h"
#include "core/trading/settings_store.h"
#include "core/util/dates.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tickvane::test {

// A bar on a given local date (and time), prices open, high, low, close.
inline PriceBar Bar(
    const std::string& when, float open, float high, float low, float close, int32_t volume = 0)
{
    const DateValue time = when.find(':') != std::string::npos ? ParseDateTime(when) : ParseDate(when);
    EXPECT_NE(time, 0) << when;
    PriceBar bar;
    bar.time = time;
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.volume = volume;
    return bar;
}

// Consecutive daily bars from 2012-03-05 with the given closes; open, high and low equal the close.
inline std::vector<PriceBar> DailyCloses(const std::vector<float>& closes)
{
    std::vector<PriceBar> bars;
    CalendarRecord day { 2012, 3, 1, 5, 0, 0, 0, 0 };
    for (float close : closes) {
        PriceBar bar;
        bar.time = FromCalendar(day);
        bar.open = bar.high = bar.low = bar.close = close;
        bars.push_back(bar);
        day = NextDay(day);
    }
    return bars;
}

// A settings store over a registry in a fresh folder, its series, and an account over both.
class TradingTest : public ::testing::Test {
protected:
    TempDir dir;
    RegistryStore registry { dir / "user.reg" };
    SettingsStore settings { registry, dir.Path() };
    PriceSeries& series = settings.series;
    RecordingUiHost ui;
    TradingAccount account { settings, &ui };

    // Puts the bars in the series with `current` and `last`, and the cash at `cash`.
    void Load(std::vector<PriceBar> bars, int32_t current, int32_t cash = 100000)
    {
        series.bars = std::move(bars);
        series.current = current;
        series.first = current;
        series.last = static_cast<int32_t>(series.bars.size()) - 1;
        series.phase = 1;
        series.startingCash = cash;
        series.cash = cash;
        series.trades.clear();
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : ui.Boxes())
            texts.push_back(box.caption + ": " + box.text);
        return texts;
    }
};

// Bars at the given local times ("2012-03-05 09:30"), all at one price.
inline std::vector<PriceBar> BarsAt(const std::vector<std::string>& times, float price = 100)
{
    std::vector<PriceBar> bars;
    for (const std::string& when : times)
        bars.push_back(Bar(when, price, price, price, price));
    return bars;
}

// Indicators made by hand: the averages a test sets, and a count of recalculations.
class HandMadeIndicators : public IndicatorSource {
public:
    void Recalculate() override { ++recalculations; }
    MovingAverages Averages() const override
    {
        MovingAverages result;
        for (size_t k = 0; k < lists.size() && k < result.size(); ++k)
            result[k] = { lists[k], periods[k] };
        return result;
    }

    std::vector<std::vector<float>> lists;
    int32_t periods[3] = { 50, 0, 0 };
    int recalculations = 0;
};

// A session over the test's settings, with every hook recorded.
class SessionTest : public TradingTest {
protected:
    TradingSession session { settings, ui };
    HandMadeIndicators indicators;
    std::vector<std::string> logged;
    int tipsShown = 0;
    int menuRefreshes = 0;
    int left = 0;
    std::vector<SessionScore> results;

    void SetUp() override
    {
        session.SetIndicators(&indicators);
        session.hooks.logAction = [this](const std::string& line) { logged.push_back(line); };
        session.hooks.showTips = [this] { ++tipsShown; };
        session.hooks.refreshMenus = [this] { ++menuRefreshes; };
        session.hooks.leaveSession = [this] { ++left; };
        session.hooks.showResults = [this](const SessionScore& score) { results.push_back(score); };
        settings.showTips = 0;
    }

    // Loads the bars and begins the session at `current`.
    void Begin(std::vector<PriceBar> bars, int32_t current, int32_t cash = 100000)
    {
        Load(std::move(bars), current, cash);
        session.BeginSession();
    }

    // The same for bars at the given local times, as intraday data.
    void BeginIntraday(const std::vector<std::string>& times, int32_t current)
    {
        Load(BarsAt(times), current);
        series.hasTime = true;
        session.BeginSession();
    }
};

} // namespace tickvane::test
