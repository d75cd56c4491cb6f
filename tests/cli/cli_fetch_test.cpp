/*
 * Runs the command-line fetch against a local server and checks its JSON report, exit status and
 * the debug log written in a temporary data folder. The fixture starts the server, gives each run
 * its own home folder and a fixed New York zone, and parses stdout as JSON. Tests cover a normal
 * load, a fresh data folder, a moved start date, the service host read from the configuration
 * file, failures that print the main window's texts with status 1, and usage errors with status 2.
 */
#include "server/running_server.h"
#include "support/run_process.h"
#include "support/scripted_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tickvane {
namespace {

using nlohmann::json;
using test::RunningServer;
using test::TempDir;

// Expected message texts; their \r\n line breaks are compared exactly as they appear in the tool's
// JSON.
const char* const NotFoundText
    = "We cannot find the specified stock (NOSUCHSTOCK).\r\nPlease try a different one.";
const char* const NoDataText = "Unable to contact the stock information server.\r\nPlease make sure you are "
                               "connected to the internet and "
                               "try again.";
const char* const MovedText
    = "There is no trade data for the stock you selected until 1995-01-13\r\nYour start "
      "date has been moved up to this date.";

class CliFetch : public testing::Test {
protected:
    struct Run {
        int status;
        json out;
        std::string err;
    };

    // Runs the CLI with the data folder `home` and, unless empty, the service host in the
    // environment. The quote service stays unconfigured whatever the caller's environment says.
    Run Fetch(const std::vector<std::string>& args, const std::string& serviceHost)
    {
        std::vector<std::string> argv { TICKVANE_CLI, "fetch" };
        argv.insert(argv.end(), args.begin(), args.end());
        std::map<std::string, std::string> env { { "TZ", "America/New_York" },
            { "TICKVANE_HOME", homeFolder.string() }, { "TICKVANE_QUOTE_HOST", "" },
            { "TICKVANE_QUOTE_KEY", "" } };
        if (!serviceHost.empty())
            env["TICKVANE_SERVICE_HOST"] = serviceHost;
        const auto result = test::RunProcess(argv, env, std::chrono::seconds(60));
        EXPECT_FALSE(result.timedOut);
        Run run { result.status, json(), result.err };
        // With exceptions off, unparsable output becomes a discarded JSON value rather than
        // throwing, and empty output leaves `out` null; either then fails the comparisons.
        if (!result.out.empty())
            run.out = json::parse(result.out, nullptr, false);
        return run;
    }

    TempDir dir;
    TempDir home;
    // Defaults to `home`, but a test may point it elsewhere before calling Fetch.
    std::filesystem::path homeFolder = home.Path();
    RunningServer server { dir.Path() };
};

TEST_F(CliFetch, PrintsTheLoadedSessionWithItsFirstBar)
{
    ASSERT_TRUE(server.opened);
    const Run run
        = Fetch({ "IBM|International Business Machines", "--start", "2010-03-01", "--months", "12" },
            server.HostAndPort());
    ASSERT_EQ(run.status, 0) << run.err;
    const json& out = run.out;
    EXPECT_EQ(out["ok"], true);
    // The whole history is loaded, back to bar0 on 1995-01-03, while --start picks the current bar
    // and --months 12 the last one a year on.
    EXPECT_GT(out["bars"].get<int>(), 7'000);
    EXPECT_EQ(out["first"], out["current"]);
    EXPECT_EQ(out["barCurrent"]["time"], "2010-03-01 00:00:00");
    EXPECT_EQ(out["barLast"]["time"], "2011-03-01 00:00:00");
    EXPECT_EQ(out["bar0"]["time"], "1995-01-03 00:00:00");
    EXPECT_EQ(out["hasTime"], false);
    EXPECT_EQ(out["hasVolume"], true);
    EXPECT_EQ(out["barInterval"], 86'400);
    EXPECT_EQ(out["columns"]["date"], 0);
    EXPECT_EQ(out["columns"]["adjClose"], 5);
    EXPECT_EQ(out["messages"], json::array());
    // The program's debug log in the data folder tells the same story.
    EXPECT_NE(TempDir::Read(home / "Debug.txt").find("\tDone Parsing data for IBM\n"), std::string::npos);
}

TEST_F(CliFetch, OnAFreshMachineTheDataFolderIsMadeAndTheStepsAreLogged)
{
    ASSERT_TRUE(server.opened);
    homeFolder = home / "not" / "there" / "yet";
    const Run run = Fetch({ "IBM", "--start", "2010-03-01", "--months", "1" }, server.HostAndPort());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string log = TempDir::Read(homeFolder / "Debug.txt");
    EXPECT_TRUE(log.starts_with("Debug File Start\n")) << log;
    EXPECT_NE(log.find("\tAbout to load data for IBM\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tDONE LOADDATA\n"), std::string::npos) << log;
}

TEST_F(CliFetch, AMovedStartIsAnnouncedUnlessTheStockIsAMystery)
{
    ASSERT_TRUE(server.opened);
    const Run plain = Fetch({ "IBM", "--start", "1994-06-01", "--months", "12" }, server.HostAndPort());
    ASSERT_EQ(plain.status, 0) << plain.err;
    // Data begins after the asked-for start, so the current bar moves to 1995-01-13, index 8
    // counted from bar0 on 1995-01-03.
    EXPECT_EQ(plain.out["first"], 8);
    EXPECT_EQ(plain.out["barCurrent"]["time"], "1995-01-13 00:00:00");
    EXPECT_EQ(plain.out["messages"], json::array({ MovedText }));

    // --mystery keeps the same moved start but leaves out the message.
    const Run mystery = Fetch({ "IBM", "--start", "1994-06-01", "--mystery" }, server.HostAndPort());
    ASSERT_EQ(mystery.status, 0) << mystery.err;
    EXPECT_EQ(mystery.out["first"], 8);
    EXPECT_EQ(mystery.out["messages"], json::array());
}

TEST_F(CliFetch, TheServiceHostCanComeFromTheConfiguration)
{
    ASSERT_TRUE(server.opened);
    // With no service host in the environment, the [services] host entry points the tool at the
    // server.
    home.Write("tickvane.conf", "[services]\nhost = " + server.HostAndPort() + "\n");
    const Run run = Fetch({ "MSFT", "--start", "2012-01-03" }, "");
    ASSERT_EQ(run.status, 0) << run.err;
    // Without --months the last bar is the final one, so its index plus one equals the count.
    EXPECT_EQ(run.out["last"].get<int>() + 1, run.out["bars"].get<int>());
}

TEST_F(CliFetch, FailuresPrintTheMainWindowsTexts)
{
    ASSERT_TRUE(server.opened);
    const Run unknown = Fetch({ "NOSUCHSTOCK" }, server.HostAndPort());
    // A failed load reports only ok false and the messages, with status 1.
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, json({ { "ok", false }, { "messages", json::array({ NotFoundText }) } }));

    // No server listens at this address, so the load cannot contact the service.
    const Run unreachable = Fetch({ "IBM" }, test::ClosedLoopbackHostAndPort());
    EXPECT_EQ(unreachable.status, 1);
    EXPECT_EQ(unreachable.out, json({ { "ok", false }, { "messages", json::array({ NoDataText }) } }));
}

TEST_F(CliFetch, RefusesWhatItCannotRead)
{
    for (const std::vector<std::string>& args :
        std::vector<std::vector<std::string>> { {}, { "IBM", "--months", "x" }, { "IBM", "--months", "-1" },
            { "IBM", "--start", "soon" }, { "IBM", "MSFT" }, { "IBM", "--end", "2012-01-01" } }) {
        // Covers no symbol, a non-numeric and a negative --months, an unreadable --start, two
        // symbols and --end; the closed address keeps any network attempt from succeeding.
        const Run run = Fetch(args, test::ClosedLoopbackHostAndPort());
        EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
        EXPECT_NE(run.err.find("tickvane-cli: "), std::string::npos);
    }
}

} // namespace
} // namespace tickvane
