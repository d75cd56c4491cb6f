/*
 * Runs the replay command as a child process, with TZ fixed and its data folder set to a temporary
 * directory, and checks the JSON it prints. Each subfolder of the replay fixtures is one
 * parameterised test: its args file follows the price file, folder paths are stripped from every
 * output string, and the expected JSON must be contained in the output, numbers within a relative
 * tolerance. Other tests check that steps and the final report carry their members, that usage
 * errors exit with 2 and print nothing, that a file that does not load exits with 1, and how
 * futures margin follows the day session.
 */
#include "core/util/text.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tickvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::RunProcess;
using test::TempDir;

const fs::path ReplayFixtures = fs::path(TICKVANE_FIXTURES) / "replay";

// status stays -1 until the process returns; out stays null when nothing was printed and is
// discarded when the text is not valid JSON.
struct ReplayRun {
    int status = -1;
    json out;
    std::string err;
};

ReplayRun RunReplay(const std::vector<std::string>& args, const fs::path& home)
{
    std::vector<std::string> argv { TICKVANE_CLI, "replay" };
    argv.insert(argv.end(), args.begin(), args.end());
    // TICKVANE_HOME points the command's data folder at the given directory, so nothing is written
    // elsewhere; a run longer than 60 seconds fails the test.
    const auto result = RunProcess(
        argv, { { "TZ", "America/New_York" }, { "TICKVANE_HOME", home.string() } }, std::chrono::seconds(60));
    EXPECT_FALSE(result.timedOut);
    ReplayRun run { result.status, json(), result.err };
    if (!result.out.empty())
        run.out = json::parse(result.out, nullptr, false);
    return run;
}

// Removes the folders the run depended on from every text, so that the expected files can name
// "prices.csv" and the decision file by their own names.
void StripFolders(json& value, const std::vector<std::string>& prefixes)
{
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        for (const std::string& prefix : prefixes) {
            // Erases every occurrence of each prefix, not only the first, since one message can
            // name several files.
            for (size_t at; (at = text.find(prefix)) != std::string::npos;)
                text.erase(at, prefix.size());
        }
        value = text;
    } else if (value.is_structured()) {
        // Recurses into both arrays and objects, changing only the string values, never object
        // keys.
        for (json& item : value)
            StripFolders(item, prefixes);
    }
}

// Every member the expected value names must be in the actual one with the same value; arrays
// must match element by element; numbers agree to a relative 1e-6 (prices are single precision).
void ExpectSubset(const json& expected, const json& actual, const std::string& where)
{
    // Members the expected object leaves out may hold anything in the output.
    if (expected.is_object()) {
        ASSERT_TRUE(actual.is_object()) << where << ": " << actual.dump();
        for (const auto& [key, value] : expected.items()) {
            ASSERT_TRUE(actual.contains(key)) << where << "." << key << " missing";
            ExpectSubset(value, actual[key], where + "." + key);
        }
    } else if (expected.is_array()) {
        ASSERT_TRUE(actual.is_array()) << where << ": " << actual.dump();
        // Array lengths must match exactly, unlike object members.
        ASSERT_EQ(expected.size(), actual.size()) << where << ": " << actual.dump();
        for (size_t i = 0; i < expected.size(); ++i)
            ExpectSubset(expected[i], actual[i], where + "[" + std::to_string(i) + "]");
    } else if (expected.is_number() && actual.is_number()) {
        const double want = expected.get<double>();
        const double got = actual.get<double>();
        // The tolerance scales with the expected value but never falls below 1e-6: for 100.5 a
        // difference of up to 1.005e-4 passes.
        EXPECT_LE(std::fabs(want - got), 1e-6 * std::max(1.0, std::fabs(want))) << where;
    } else {
        // Strings, booleans and null must match exactly; a number expected where the output holds
        // something else fails here too.
        EXPECT_EQ(expected, actual) << where;
    }
}

std::vector<std::string> ReplayCases()
{
    std::vector<std::string> cases;
    // Each entry of the fixture folder is a case; sorting keeps the order and names of the tests
    // the same however the directory lists them.
    for (const auto& entry : fs::directory_iterator(ReplayFixtures))
        cases.push_back(entry.path().filename().string());
    std::sort(cases.begin(), cases.end());
    return cases;
}

// Each folder of tests/fixtures/replay holds "prices.csv", "args" (the words after the file, one
// a line), "expected.json" (the part of the output that must match) and, when the session writes
// one, "expected.decisions".
class ReplayFixtureTest : public ::testing::TestWithParam<std::string> { };

TEST_P(ReplayFixtureTest, MatchesTheExpectedSession)
{
    const fs::path folder = ReplayFixtures / GetParam();
    TempDir home;
    std::vector<std::string> args { (folder / "prices.csv").string() };
    // The 4096 passed to ReadTextLines bounds the read; blank lines are skipped, so a trailing
    // newline adds no empty argument.
    const auto lines = ReadTextLines(folder / "args", 4096);
    ASSERT_TRUE(lines.has_value());
    for (const std::string& line : *lines) {
        if (!line.empty())
            args.push_back(line);
    }
    ReplayRun run = RunReplay(args, home.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.out.is_discarded());
    // Both the fixture folder and the temporary home are stripped, so expected.json can name files
    // by their own names.
    StripFolders(run.out, { folder.string() + "/", home.Path().string() + "/" });
    const json expected = json::parse(TempDir::Read(folder / "expected.json"));
    ExpectSubset(expected, run.out, GetParam());

    const fs::path decisions = folder / "expected.decisions";
    if (fs::exists(decisions)) {
        // The final report names the decision file, which is written in the temporary home.
        const std::string name = run.out["final"]["decisionFile"].get<std::string>();
        EXPECT_EQ(TempDir::Read(home / name), TempDir::Read(decisions));
    }
}

// The folder name is also the test name.
INSTANTIATE_TEST_SUITE_P(Fixtures, ReplayFixtureTest, ::testing::ValuesIn(ReplayCases()),
    [](const auto& info) { return info.param; });

TEST(CliReplay, EveryStepReportsTheWholeState)
{
    TempDir home;
    const ReplayRun run = RunReplay({ (ReplayFixtures / "buy_3030_shares" / "prices.csv").string(), "--start",
                                        "2012-03-06", "--do", "next" },
        home.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    // Only the presence of each member is checked here, not its value.
    const json& step = run.out["steps"][0];
    for (const char* key : { "action", "current", "date", "phase", "price", "cash", "position", "gainPercent",
             "buyHoldPercent", "sessionOver", "timeLeft", "buttons", "caption", "alert", "messages" })
        EXPECT_TRUE(step.contains(key)) << key;
    for (const char* key :
        { "cash", "gainPercent", "buyHoldPercent", "banner", "trades", "score", "finished", "usageLog" })
        EXPECT_TRUE(run.out["final"].contains(key)) << key;
    // The settings start from their built values: $10,000.
    EXPECT_EQ(step["cash"], 10000);
    // A replay leaves no file in the data folder unless it writes decisions.
    EXPECT_TRUE(fs::is_empty(home.Path()));
}

TEST(CliReplay, UsageErrorsExitWithTwo)
{
    TempDir home;
    const std::string file = (ReplayFixtures / "buy_3030_shares" / "prices.csv").string();
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // --do and --start are both required; actions are words split on spaces and finish must come
    // last; --futures, --forex and --day-session reject these short or empty forms, while the
    // futures test below shows a four-number --futures and an hh:mm-hh:mm session that are
    // accepted.
    const Case cases[] = {
        { { file, "--do", "next" }, "usage" },
        { { file, "--start", "2012-03-06" }, "usage" },
        { { file, "--start", "someday", "--do", "next" }, "cannot read the date someday" },
        { { file, "--start", "2012-03-06", "--do", "next jump" }, "unknown action jump" },
        { { file, "--start", "2012-03-06", "--do", "finish next" }, "no action may follow finish" },
        { { file, "--start", "2012-03-06", "--do", "openpoint:hold:3" }, "unknown action openpoint:hold:3" },
        { { file, "--start", "2012-03-06", "--do", "closepoints:3" }, "unknown action closepoints:3" },
        { { file, "--start", "2012-03-06", "--do", "   " }, "--do needs at least one action" },
        { { file, "--start", "2012-03-06", "--set", "NoSuchThing=1", "--do", "next" }, "no such setting" },
        { { file, "--start", "2012-03-06", "--set", "StartCash=lots", "--do", "next" }, "no such setting" },
        { { file, "--start", "2012-03-06", "--futures", "0.25,12.5", "--do", "next" }, "--futures needs" },
        { { file, "--start", "2012-03-06", "--forex", "0,100", "--do", "next" }, "--forex needs" },
        { { file, "--start", "2012-03-06", "--day-session", "8:30", "--do", "next" }, "--day-session needs" },
    };
    for (const Case& c : cases) {
        const ReplayRun run = RunReplay(c.args, home.Path());
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // On a usage error nothing is printed to standard output.
        EXPECT_TRUE(run.out.is_null()) << run.out.dump();
    }
}

TEST(CliReplay, AFileThatDoesNotLoadPrintsItsMessages)
{
    TempDir home;
    const ReplayRun run = RunReplay(
        { (home / "missing.csv").string(), "--start", "2012-03-06", "--do", "next" }, home.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out["ok"], false);
    ASSERT_FALSE(run.out["messages"].empty());
}

TEST(CliReplay, FuturesUseTheMarginOfTheDaySession)
{
    // One contract needs $5,000 at night and $2,500 in the day session; the account has $3,000.
    TempDir home;
    // 03:00 lies outside the 08:30-15:15 day session; 10:00 and 11:00 lie inside it.
    const auto file = home.Write("es.csv",
        "Date,Time,Open,High,Low,Close\n"
        "2012-03-05,03:00,1000,1000,1000,1000\n"
        "2012-03-05,10:00,1000,1000,1000,1000\n"
        "2012-03-05,11:00,1010,1010,1010,1010\n");
    // SkipAfterHours=0 keeps the 03:00 bar, so the session starts at night; per the comment above,
    // the --futures numbers give a 0.25 tick worth $12.50, then the $2,500 day and $5,000 night
    // margins.
    const ReplayRun run = RunReplay({ file.string(), "--start", "2012-03-05 03:00", "--set", "StartCash=3000",
                                        "--set", "SkipAfterHours=0", "--futures", "0.25,12.5,2500,5000",
                                        "--day-session", "08:30-15:15", "--do", "buy next buy next sell" },
        home.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const json& steps = run.out["steps"];
    // The first buy, at night, is refused since $3,000 is below the $5,000 margin.
    EXPECT_EQ(steps[0]["position"], 0);
    EXPECT_EQ(steps[0]["messages"],
        json::array(
            { "You do not have enough cash to purchase a contract at this time.\r\nTry waiting for lower "
              "margin rates when the day session begins." }));
    // The buy at step 2 falls in the day session, where $3,000 covers one contract.
    EXPECT_EQ(steps[2]["position"], 1);
    EXPECT_EQ(steps[2]["messages"], json::array());
    // Ten points are forty ticks of $12.50.
    EXPECT_EQ(steps[4]["cash"], 3500);
}

} // namespace
} // namespace tickvane
