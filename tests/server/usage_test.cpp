/*
 * Checks a real server's usage-logging endpoints: session starts, logged actions, refusal of bad
 * queries, the stats page and the per-request log file. Requests come either from the client's
 * UsageLog or as plain GETs made with FetchUrlRaw and RawGet. The results are then read straight
 * from the server's database with QueryRows. Each test runs its own server on a fresh folder, so
 * session numbers start at 1.
 */
#include "core/net/raw_http.h"
#include "core/net/usage_log.h"
#include "running_server.h"
#include "support/wait_until.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using test::QueryRows;
using test::RunningServer;
using test::TempDir;

constexpr TransferLimits Limits { 10s, 30s };

std::optional<std::string> Get(const RunningServer& server, const std::string& path)
{
    return FetchUrlRaw(server.Url(path), nullptr, 80, Limits);
}

// Waits (bounded) until the query gives `count` rows.
bool WaitForRows(const RunningServer& server, const char* sql, size_t count)
{
    return test::WaitUntil([&] { return QueryRows(server.Database(), sql).size() >= count; });
}

TEST(ServerUsage, AProgramRunLandsInTheDatabase)
{
    TempDir dir;
    RunningServer server(dir.Path());
    ASSERT_TRUE(server.opened);
    UsageLog log(
        server.HostAndPort(), [] { return true; }, Limits);
    // The apostrophe in the login has to reach the database unchanged.
    log.StartUsageLog("pat o'neil", "Tickvane", "10.1.0");
    // The state first leaves Starting, and only then must it be Ready with a session number.
    test::WaitUntil([&] { return log.CurrentState() != UsageLog::State::Starting; });
    ASSERT_EQ(log.CurrentState(), UsageLog::State::Ready);
    EXPECT_GE(log.SessionNumber(), 1);
    log.LogAction("Trade: %s start=%s months=%d", "IBM", "2005-01-03", 6);
    // Waiting for the action's row before LogExit keeps the expected order by id: the trade first,
    // then "Exit program".
    ASSERT_TRUE(WaitForRows(server, "SELECT id FROM actions", 1));
    log.LogExit();

    const std::string number = std::to_string(log.SessionNumber());
    EXPECT_EQ(QueryRows(server.Database(), "SELECT id, login, product, version, valid FROM sessions"),
        std::vector<std::string> { number + "|pat o'neil|Tickvane|10.1.0|1" });
    EXPECT_EQ(QueryRows(server.Database(), "SELECT session_id, orphan, text FROM actions ORDER BY id"),
        (std::vector<std::string> {
            number + "|0|Trade: IBM start=2005-01-03 months=6", number + "|0|Exit program" }));
}

TEST(ServerUsage, SessionNumbersGrowAndSurviveARestart)
{
    TempDir dir;
    int32_t first = 0;
    {
        RunningServer server(dir.Path());
        first = UsageLog::ReadSessionNumber(
            Get(server, "tc?action=SM_StartSession&login=a&product=p&version=v&valid=1").value_or(""));
        EXPECT_GE(first, 1);
        EXPECT_EQ(
            UsageLog::ReadSessionNumber(
                Get(server, "tc?action=SM_StartSession&login=b&product=p&version=v&valid=1").value_or("")),
            first + 1);
    }
    RunningServer again(dir.Path());
    // The number continues at first + 2 because the sessions live in the database, not in the
    // server process.
    EXPECT_EQ(UsageLog::ReadSessionNumber(
                  Get(again, "tc?action=SM_StartSession&login=c&product=p&version=v&valid=1").value_or("")),
        first + 2);
    EXPECT_EQ(QueryRows(again.Database(), "SELECT login FROM sessions ORDER BY id"),
        (std::vector<std::string> { "a", "b", "c" }));
}

TEST(ServerUsage, AnActionForAnUnknownSessionIsKeptAsAnOrphan)
{
    TempDir dir;
    RunningServer server(dir.Path());
    // Session 4711 was never started; the "+" in the action text is decoded as a blank.
    const auto reply = Get(server, "tc?action=SM_LogAction&sessionId=4711&action2=lost+one");
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->find("<Response>"), std::string::npos);
    EXPECT_EQ(QueryRows(server.Database(), "SELECT session_id, orphan, text FROM actions"),
        std::vector<std::string> { "4711|1|lost one" });
    const auto stats = Get(server, "stats");
    ASSERT_TRUE(stats);
    // The stats page counts the orphan among the actions while still reporting zero sessions.
    EXPECT_NE(stats->find("sessions 0\nactions 1\norphan_actions 1\nuptime_seconds "), std::string::npos)
        << *stats;
}

struct BadQuery {
    const char* name;
    const char* path;
};

class ServerBadQueries : public testing::TestWithParam<BadQuery> { };

// Each malformed query is answered 400 and stores nothing. A later StartSession still gets number
// 1, so the refused query used up no session number.
TEST_P(ServerBadQueries, AreRefusedWith400AndTheServerGoesOn)
{
    TempDir dir;
    RunningServer server(dir.Path());
    const std::string raw = RawGet(server.Url(GetParam().path), 80, Limits).value_or("");
    EXPECT_TRUE(raw.starts_with("HTTP/1.1 400 ")) << raw;
    EXPECT_TRUE(
        QueryRows(server.Database(), "SELECT id FROM actions UNION ALL SELECT id FROM sessions").empty());
    EXPECT_EQ(UsageLog::ReadSessionNumber(
                  Get(server, "tc?action=SM_StartSession&login=a&product=p&version=v&valid=1").value_or("")),
        1);
}

// The cases cover a missing action, an unknown action, session ids that are not numbers, are
// empty, overflow or carry trailing text, missing or non-numeric fields, and broken percent
// escapes.
INSTANTIATE_TEST_SUITE_P(Queries, ServerBadQueries,
    testing::Values(BadQuery { "NoAction", "tc" }, BadQuery { "UnknownAction", "tc?action=SM_Nothing" },
        BadQuery { "SessionNotANumber", "tc?action=SM_LogAction&sessionId=abc&action2=x" },
        BadQuery { "SessionEmpty", "tc?action=SM_LogAction&sessionId=&action2=x" },
        BadQuery { "SessionOverflows", "tc?action=SM_LogAction&sessionId=99999999999999999999999&action2=x" },
        BadQuery { "SessionWithTrailingText", "tc?action=SM_LogAction&sessionId=12x&action2=x" },
        BadQuery { "ActionTextMissing", "tc?action=SM_LogAction&sessionId=1" },
        BadQuery { "ValidNotANumber", "tc?action=SM_StartSession&login=a&product=p&version=v&valid=yes" },
        BadQuery { "ValidMissing", "tc?action=SM_StartSession&login=a&product=p&version=v" },
        BadQuery { "BrokenPercentEscapes", "tc?action=SM_LogAction&sessionId=%zz&action2=%" }),
    [](const auto& info) { return info.param.name; });

TEST(ServerUsage, ALoginTooLongIsRefused)
{
    TempDir dir;
    RunningServer server(dir.Path());
    const std::string path
        = "tc?action=SM_StartSession&login=" + std::string(1'500, 'x') + "&product=p&version=v&valid=1";
    // A 1,500-character login passes the HTTP layer but is refused by the usage handler.
    EXPECT_TRUE(RawGet(server.Url(path), 80, Limits).value_or("").starts_with("HTTP/1.1 400 "));
    // Longer than the server reads at all: refused by the HTTP layer, still answered.
    const std::string huge = "tc?action=SM_LogAction&sessionId=1&action2=" + std::string(70'000, 'y');
    // About 70,000 characters is more than the default request-line limit of 65,536, so the HTTP
    // layer answers 414 before any handler sees the request.
    const std::string reply = RawGet(server.Url(huge), 80, Limits).value_or("");
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 414 ")) << reply.substr(0, 40);
    EXPECT_TRUE(Get(server, "stats").has_value());
}

TEST(ServerUsage, ConcurrentActionsAreAllStored)
{
    TempDir dir;
    RunningServer server(dir.Path());
    ASSERT_EQ(UsageLog::ReadSessionNumber(
                  Get(server, "tc?action=SM_StartSession&login=a&product=p&version=v&valid=1").value_or("")),
        1);
    // Eight senders each log 25 actions at once into session 1.
    constexpr int Threads = 8;
    constexpr int PerThread = 25;
    std::atomic<int> answered { 0 };
    std::vector<std::thread> senders;
    for (int t = 0; t < Threads; ++t) {
        // Each text ("t3-17" and the like) is unique, so a count of distinct texts shows whether
        // any action was lost.
        senders.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i) {
                const auto reply = Get(server,
                    "tc?action=SM_LogAction&sessionId=1&action2=t" + std::to_string(t) + "-"
                        + std::to_string(i));
                if (reply && reply->find("<Response>OK</Response>") != std::string::npos)
                    ++answered;
            }
        });
    }
    for (auto& sender : senders)
        sender.join();
    // All 200 requests must be answered OK, and all 200 actions stored under the known session.
    EXPECT_EQ(answered.load(), Threads * PerThread);
    EXPECT_EQ(QueryRows(server.Database(), "SELECT count(DISTINCT text) FROM actions WHERE orphan = 0"),
        std::vector<std::string> { std::to_string(Threads * PerThread) });
}

TEST(ServerUsage, LogsOneLinePerRequest)
{
    TempDir dir;
    {
        // Ending this scope stops the server and closes the log file before it is read.
        RunningServer server(dir.Path());
        Get(server, "tc?action=SM_StartSession&login=a&product=p&version=v&valid=1");
        Get(server, "tc?action=bogus");
        Get(server, "no/such/file.txt");
    }
    std::ifstream in(dir / "requests.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // One line per request, whether answered 200, 400 or 404.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(
        lines[0].find(" 127.0.0.1 GET /tc?action=SM_StartSession&login=a&product=p&version=v&valid=1 200 "),
        std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find(" GET /tc?action=bogus 400 "), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(" GET /no/such/file.txt 404 "), std::string::npos) << lines[2];
}

} // namespace
} // namespace tickvane
