/*
 * Checks the method records the indicators command prints when Sorvik switches are set with --set.
 * Each test rebuilds a MethodOverlay in this process on the same bars, at the bar the command
 * reported as current and with the same switches, and compares the printed records with its
 * results member by member. IntradayText builds three days of minute data in memory; the daily
 * test reads the indicators fixture. Switches that are off add nothing, and with none on there is
 * no method member at all.
 */
#include "cli_run.h"
#include "core/data/price_series.h"
#include "core/data/price_text.h"
#include "core/method/method_overlay.h"
#include "core/method/sorvik_settings.h"
#include "support/temp_dir.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tickvane {
namespace {

using nlohmann::json;
using test::CliRun;
using test::RunCli;
using test::ShortestNumber;
using test::TempDir;
using F = SorvikSettings::Field;

// Three weekdays of one-minute bars, each with a few quarter-hour bars before its session.
std::string IntradayText()
{
    // Same column heading as the daily fixture plus a Time column, so the loaded series has times.
    std::string text = "Date,Time,Open,High,Low,Close,Volume\n";
    int i = 0;
    double close = 100;
    // Each bar opens at the previous close and closes on a slow sine wave plus a small repeating
    // step, so prices move both ways; high and low sit 0.05 outside open and close.
    const auto add = [&](const char* day, int minute) {
        const double open = close;
        close = 100 + 2 * std::sin(i / 17.0) + (i % 7) * 0.1;
        ++i;
        char line[96];
        std::snprintf(line, sizeof(line), "%s,%02d:%02d,%.2f,%.2f,%.2f,%.2f,1000\n", day, minute / 60,
            minute % 60, open, std::max(open, close) + 0.05, std::min(open, close) - 0.05, close);
        text += line;
    };
    for (const char* day : { "2024-03-04", "2024-03-05", "2024-03-06" }) {
        // From 08:00 to 09:15 one bar every fifteen minutes, six bars, then one a minute from
        // 09:30 through 16:00 inclusive, 391 bars, so 397 bars a day.
        for (int minute = 8 * 60; minute < 9 * 60 + 30; minute += 15)
            add(day, minute);
        for (int minute = 9 * 60 + 30; minute <= 16 * 60; ++minute)
            add(day, minute);
    }
    return text;
}

std::vector<PriceBar> Parse(const std::string& text)
{
    std::vector<PriceBar> bars;
    EXPECT_TRUE(ParsePriceText(text, bars, nullptr, nullptr));
    return bars;
}

// The overlay as the command should have run it: at the bar it stopped on, after-hours skipping on.
MethodResults Expected(
    std::vector<PriceBar> bars, bool hasTime, int32_t current, std::initializer_list<F> switches)
{
    PriceSeries series;
    series.bars = std::move(bars);
    series.hasTime = hasTime;
    series.current = current;
    // Mirrors the Sorvik-Name=1 switches the test passes with --set.
    for (F field : switches)
        series.methodSettings[field] = 1;
    MethodOverlay overlay;
    overlay.Recompute(series, { true, {}, 0 });
    return overlay.Results();
}

TEST(CliMethod, IntradayRecordsUnderMethod)
{
    // TZ is fixed so the command and the in-process overlay place the same bars in the same day
    // and session.
    test::ScopedEnv zone("TZ", test::NewYork);
    TempDir dir;
    const std::string text = IntradayText();
    const auto file = dir.Write("minutes.csv", text);
    const CliRun run
        = RunCli({ "indicators", file.string(), "--start", "2024-03-05", "--steps", "400", "--set", "Avg1=0",
            "--set", "Sorvik-Chicago=1", "--set", "Sorvik-Opening=1", "--set", "Sorvik-WP20=1" });
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run.out.contains("method")) << run.out.dump();
    const json& method = run.out["method"];

    const MethodResults expected
        = Expected(Parse(text), true, run.out["current"].get<int32_t>(), { F::Chicago, F::Opening, F::WP20 });
    ASSERT_EQ(expected.days.size(), 3u) << "the session stops on the third day";
    ASSERT_EQ(method["days"].size(), expected.days.size());
    for (size_t k = 0; k < expected.days.size(); ++k) {
        const SorvikDay& day = expected.days[k];
        const json& printed = method["days"][k];
        EXPECT_EQ(printed["firstIndex"], day.firstIndex);
        EXPECT_EQ(printed["lastIndex"], day.lastIndex);
        EXPECT_EQ(printed["orbEndIndex"], day.orbEndIndex);
        // Prices compare through ShortestNumber, the text form in which the command prints floats.
        EXPECT_EQ(printed["pdsh"], ShortestNumber(day.pdsh));
        EXPECT_EQ(printed["pdsc"], ShortestNumber(day.pdsc));
        EXPECT_EQ(printed["orbh"], ShortestNumber(day.orbh));
        EXPECT_EQ(printed["onl"], ShortestNumber(day.onl));
        EXPECT_EQ(printed["sessionHigh"], ShortestNumber(day.sessionHigh));
        EXPECT_EQ(printed["attacks"].size(), day.attacks.size());
    }
    // The first day's session starts at 09:30 although its bars start at 08:00; with no day before
    // it, pdsh prints -1.
    EXPECT_EQ(method["days"][0]["dayStart"], "2024-03-04 09:30:00");
    EXPECT_EQ(method["days"][0]["pdsh"], -1);
    EXPECT_EQ(method["weeks"]["periods"].size(), expected.weeks.periods.size());
    EXPECT_FALSE(method.contains("walls")) << "switches that are off print nothing";
}

TEST(CliMethod, DailyRecordsAndNoneWithoutASwitch)
{
    const std::string fixture = TICKVANE_FIXTURES "/indicators/daily_prices.csv";
    const CliRun run = RunCli({ "indicators", fixture, "--start", "2011-06-01", "--steps", "20", "--set",
        "Sorvik-Position=1", "--set", "Sorvik-SwitchBlade=1" });
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream in(fixture);
    std::stringstream text;
    text << in.rdbuf();
    const int32_t current = run.out["current"].get<int32_t>();
    const MethodResults expected
        = Expected(Parse(text.str()), false, current, { F::Position, F::SwitchBlade });
    const json& method = run.out["method"];
    // Position has one entry for each bar up to and including current, compared as integers.
    ASSERT_EQ(method["position"].size(), static_cast<size_t>(current) + 1);
    for (size_t b = 0; b < expected.position.size(); ++b)
        EXPECT_EQ(method["position"][b], static_cast<int>(expected.position[b])) << b;
    // The comparison proves nothing if the fixture gives no switch-blade marks, so an empty list
    // fails the test.
    ASSERT_FALSE(expected.switchBladeMarks.empty());
    ASSERT_EQ(method["switchBladeMarks"].size(), expected.switchBladeMarks.size());
    for (size_t k = 0; k < expected.switchBladeMarks.size(); ++k)
        EXPECT_EQ(method["switchBladeMarks"][k],
            json({ { "bar", expected.switchBladeMarks[k].bar },
                { "type", expected.switchBladeMarks[k].type } }));

    // Without a Sorvik switch the output has no method member.
    const CliRun plain = RunCli({ "indicators", fixture, "--start", "2011-06-01" });
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_FALSE(plain.out.contains("method"));
}

} // namespace
} // namespace tickvane
