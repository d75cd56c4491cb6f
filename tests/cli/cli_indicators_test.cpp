/*
 * Runs the indicators command on a fixture of daily prices and checks its JSON against the chart
 * indicators computed in this process on the same bars. FixtureBars loads the fixture as bars,
 * Expected turns one indicator list into the array the command prints, and Keys gives the exact
 * set of top-level members, so a test can tell an absent member from a present one. Further tests
 * check the defaults, how --steps moves the current bar, and the exit statuses: 2 for arguments
 * the command cannot read, 1 for a file it cannot load.
 */
#include "cli_run.h"
#include "core/chart/chart_indicators.h"
#include "core/data/price_series.h"
#include "core/data/price_text.h"
#include "support/temp_dir.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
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

const std::string Fixture = TICKVANE_FIXTURES "/indicators/daily_prices.csv";

// Reads the whole fixture into one string and parses it; a failed parse marks the test failed
// without stopping it, so the caller goes on with whatever bars holds.
std::vector<PriceBar> FixtureBars()
{
    std::ifstream in(Fixture);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<PriceBar> bars;
    EXPECT_TRUE(ParsePriceText(text.str(), bars, nullptr, nullptr));
    return bars;
}

// Collects only the top-level member names, not their values.
std::set<std::string> Keys(const json& object)
{
    std::set<std::string> keys;
    for (const auto& item : object.items())
        keys.insert(item.key());
    return keys;
}

// The counted entries as the command prints them: shortest float texts, null without a value.
json Expected(const IndicatorList& list)
{
    json values = json::array();
    // Only the entries Counted returns are printed; a point without a value becomes null rather
    // than being dropped, so every counted entry keeps its place.
    for (const IndicatorPoint& point : list.Counted()) {
        if (!HasValue(point.value)) {
            values.push_back(nullptr);
            continue;
        }
        values.push_back(ShortestNumber(point.value));
    }
    return values;
}

TEST(CliIndicators, PrintsEveryListOfTheCoreByName)
{
    // Each name=value pair goes through its own --set; avg2 in lower case is accepted as well, and
    // Avg3=0 switches the third average off.
    const std::vector<std::string> sets { "Avg1=5", "avg2=8", "Exp2=1", "Avg3=0", "MACDFast=12",
        "MACDSlow=26", "MACDSignal=9", "BolPeriod=10", "BolDeviation=2.5", "KeltPeriod=10", "KeltATR=2",
        "KeltMult=1", "RSIPeriod=3", "DMIPeriod=4", "StoKPeriod=5", "StoDPeriod=3", "SwingNumBars=2" };
    std::vector<std::string> args { "indicators", Fixture, "--start", "2011-03-01", "--steps", "5" };
    for (const std::string& set : sets) {
        args.push_back("--set");
        args.push_back(set);
    }
    // The same values set directly, so the in-process calculation uses what the command was told
    // to use.
    IndicatorSettings settings;
    settings.avg1 = 5;
    settings.avg2 = 8;
    settings.exp2 = 1;
    settings.avg3 = 0;
    settings.macdFast = 12;
    settings.macdSlow = 26;
    settings.macdSignal = 9;
    settings.bolPeriod = 10;
    settings.bolDeviation = 2.5;
    settings.keltPeriod = 10;
    settings.keltATR = 2;
    settings.keltMult = 1;
    settings.rsiPeriod = 3;
    settings.dmiPeriod = 4;
    settings.stoKPeriod = 5;
    settings.stoDPeriod = 3;
    settings.swingNumBars = 2;
    const CliRun run = RunCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // 2011-03-01 is bar 41 of the fixture; five steps on.
    EXPECT_EQ(run.out["current"], 46);

    // The reference: indicators rebuilt in process at the bar the command reported.
    PriceSeries series;
    series.bars = FixtureBars();
    series.current = 46;
    ChartIndicators indicators;
    ASSERT_TRUE(indicators.RecalculateIndicators(series, settings));
    const IndicatorResults& r = indicators.Results();
    // Pairs each printed key with the result list it must equal; stoK is printed from the raw %K
    // list.
    const std::vector<std::pair<std::string, const IndicatorList*>> lists { { "ma1", &r.ma[0].list },
        { "ma2", &r.ma[1].list }, { "macd", &r.macd }, { "macdSignal", &r.macdSignal },
        { "macdHist", &r.macdHist }, { "bollUpper", &r.bollUpper }, { "bollMiddle", &r.bollMiddle },
        { "bollLower", &r.bollLower }, { "keltUpper", &r.keltUpper }, { "keltCentre", &r.keltCentre },
        { "keltLower", &r.keltLower }, { "rsi", &r.rsi }, { "plusDI", &r.plusDI }, { "minusDI", &r.minusDI },
        { "adx", &r.adx }, { "stoK", &r.stoRawK }, { "stoSlowK", &r.stoSlowK }, { "stoD", &r.stoD } };
    // Besides the lists, only ok, current and swings are printed.
    std::set<std::string> expectedKeys { "ok", "current", "swings" };
    for (const auto& [name, list] : lists) {
        expectedKeys.insert(name);
        EXPECT_EQ(run.out[name], Expected(*list)) << name;
    }
    // ma3 is off: no key at all.
    EXPECT_EQ(Keys(run.out), expectedKeys);
    // With Avg1=5 and current 46, the first average prints 46 - 5 = 41 entries.
    EXPECT_EQ(run.out["ma1"].size(), 46u - 5u);
    EXPECT_TRUE(run.out["rsi"][0].is_null()) << "bar 0 has no RSI";
    // Swings are checked by count, and only the first one member by member.
    ASSERT_EQ(run.out["swings"].size(), r.swings.size());
    EXPECT_EQ(run.out["swings"][0],
        json({ { "price", ShortestNumber(r.swings[0].price) }, { "isHigh", r.swings[0].isHigh },
            { "bar", r.swings[0].bar } }));
}

// With no --set only ma1 is printed, a fifty-bar average, so its list holds current minus 50
// entries.
TEST(CliIndicators, DefaultsShowTheFiftyBarAverageOnly)
{
    const CliRun run = RunCli({ "indicators", Fixture, "--start", "2011-06-01" });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Keys(run.out), (std::set<std::string> { "ok", "current", "ma1" }));
    EXPECT_EQ(run.out["ma1"].size(), run.out["current"].get<size_t>() - 50);
}

TEST(CliIndicators, StepsAreTheSessionsPressesOfNext)
{
    // At the last bar the session ends and the bar stays.
    const CliRun run = RunCli({ "indicators", Fixture, "--start", "2011-12-01", "--steps", "100000" });
    ASSERT_EQ(run.status, 0) << run.err;
    // Far more steps than bars stop at the last bar, 259, rather than failing.
    EXPECT_EQ(run.out["current"], 259);

    // Trading twice per bar, two presses make one bar.
    const CliRun twice = RunCli(
        { "indicators", Fixture, "--start", "2011-03-01", "--steps", "5", "--set", "TwicePerDay=1" });
    ASSERT_EQ(twice.status, 0) << twice.err;
    EXPECT_EQ(twice.out["current"], 41 + 3);
}

TEST(CliIndicators, RefusesWhatItCannotRead)
{
    // In order: no --start, no file, an unreadable date, negative steps, steps with trailing text,
    // an unknown setting, a value that is not a number, a setting without '=', and --set with no
    // value.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> {
             { "indicators", Fixture },
             { "indicators", "--start", "2011-06-01" },
             { "indicators", Fixture, "--start", "someday" },
             { "indicators", Fixture, "--start", "2011-06-01", "--steps", "-1" },
             { "indicators", Fixture, "--start", "2011-06-01", "--steps", "3x" },
             { "indicators", Fixture, "--start", "2011-06-01", "--set", "Avg9=3" },
             { "indicators", Fixture, "--start", "2011-06-01", "--set", "Avg1=three" },
             { "indicators", Fixture, "--start", "2011-06-01", "--set", "Avg1" },
             { "indicators", Fixture, "--start", "2011-06-01", "--set" },
         }) {
        const CliRun run = RunCli(args);
        // args.back() names the failing case in the message.
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_NE(run.err.find("tickvane-cli: "), std::string::npos) << args.back();
    }

    TempDir dir;
    // A file that is missing is not a usage error: it exits with 1 and reports ok false with
    // messages.
    const CliRun missing = RunCli({ "indicators", (dir / "missing.csv").string(), "--start", "2011-06-01" });
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out["ok"], false);
    EXPECT_FALSE(missing.out["messages"].empty());
}

} // namespace
} // namespace tickvane
