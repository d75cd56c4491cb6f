#include "core/net/form_encoding.h"
#include "core/net/usage_log.h"
#include "support/scripted_server.h"

#include <gtest/gtest.h>
#include <thread>

namespace tickvane {
namespace {

    using test::ScriptedServer;
    using namespace std::chrono_literals;

    constexpr TransferLimits ShortLimits { 1s, 3s };

    bool IsStart(const std::string& request)
    {
        return request.find("action=SM_StartSession") != std::string::npos;
    }

    std::string RequestLine(const std::string& request)
    {
        return request.substr(0, request.find("\r\n"));
    }

    // Waits (bounded) for the log to leave Starting.
    UsageLog::State SettledState(const UsageLog& log)
    {
        for (int i = 0; i < 300 && log.CurrentState() == UsageLog::State::Starting; ++i)
            std::this_thread::sleep_for(10ms);
        return log.CurrentState();
    }

    TEST(UsageLog, ReadsTheSessionNumber)
    {
        EXPECT_EQ(UsageLog::ReadSessionNumber("<Response>42</Response>"), 42);
        EXPECT_EQ(UsageLog::ReadSessionNumber("junk<Response> 7 </Response>junk"), 7);
        EXPECT_EQ(UsageLog::ReadSessionNumber("<Response>0</Response>"), 0);
        EXPECT_EQ(UsageLog::ReadSessionNumber("<Response>-3</Response>"), 0);
        EXPECT_EQ(UsageLog::ReadSessionNumber("<Response>abc</Response>"), 0);
        EXPECT_EQ(UsageLog::ReadSessionNumber("<Response>12"), 0);
        EXPECT_EQ(UsageLog::ReadSessionNumber("</Response>12<Response>"), 0);
        EXPECT_EQ(UsageLog::ReadSessionNumber(""), 0);
    }

    TEST(UsageLog, StartsASessionAndSendsActions)
    {
        ScriptedServer server([](auto& c) {
            c.Send(ScriptedServer::Reply(
                200, IsStart(c.Request()) ? "<Response>57</Response>" : "<Response>OK</Response>"));
        });
        UsageLog log(
            server.HostAndPort(), [] { return true; }, ShortLimits);
        log.StartUsageLog("jo smith&co", "Tickvane", "10.1.0");
        ASSERT_EQ(SettledState(log), UsageLog::State::Ready);
        EXPECT_EQ(log.SessionNumber(), 57);
        log.LogAction("Final gain: %.2f%%", 12.5);
        ASSERT_TRUE(server.WaitForRequests(2, 5s));
        log.LogExit();
        EXPECT_EQ(log.CurrentState(), UsageLog::State::Off);

        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(RequestLine(requests[0]),
            "GET /tc?action=SM_StartSession&login=jo+smith%26co&product=Tickvane&version=10.1.0&valid=1 "
            "HTTP/1.1");
        EXPECT_EQ(RequestLine(requests[1]),
            "GET /tc?action=SM_LogAction&sessionId=57&action2=Final+gain%3a+12.50%25 HTTP/1.1");
        EXPECT_EQ(RequestLine(requests[2]),
            "GET /tc?action=SM_LogAction&sessionId=57&action2=Exit+program HTTP/1.1");
    }

    struct FailedStartCase {
        const char* name;
        std::string reply; // empty: the server closes without answering
    };

    class UsageLogFailedStart : public testing::TestWithParam<FailedStartCase> { };

    TEST_P(UsageLogFailedStart, TurnsLoggingOffAndExitCarriesMinusOne)
    {
        const std::string reply = GetParam().reply;
        ScriptedServer server([&](auto& c) {
            if (IsStart(c.Request()))
                c.Send(reply);
            else
                c.Send(ScriptedServer::Reply(200, ""));
        });
        UsageLog log(
            server.HostAndPort(), [] { return true; }, ShortLimits);
        log.StartUsageLog("", "Tickvane", "10.1.0");
        EXPECT_EQ(SettledState(log), UsageLog::State::Failed);
        EXPECT_EQ(log.SessionNumber(), -1);
        log.LogAction("dropped at once");
        log.LogExit();
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(RequestLine(requests[1]),
            "GET /tc?action=SM_LogAction&sessionId=-1&action2=Exit+program HTTP/1.1");
    }

    INSTANTIATE_TEST_SUITE_P(Replies, UsageLogFailedStart,
        testing::Values(
            FailedStartCase { "ZeroNumber", ScriptedServer::Reply(200, "<Response>0</Response>") },
            FailedStartCase { "NoMarkers", ScriptedServer::Reply(200, "57") },
            FailedStartCase { "NotANumber", ScriptedServer::Reply(200, "<Response>x</Response>") },
            FailedStartCase { "NoReply", "" }),
        [](const auto& info) { return info.param.name; });

    // The start request is answered only after `delay`; actions count what arrives.
    class SlowStart : public testing::Test {
    protected:
        std::chrono::milliseconds delay { 0 };
        ScriptedServer server { [this](auto& c) {
            if (IsStart(c.Request())) {
                c.Hold(delay);
                c.Send(ScriptedServer::Reply(200, "<Response>9</Response>"));
            } else {
                c.Send(ScriptedServer::Reply(200, ""));
            }
        } };
    };

    TEST_F(SlowStart, AnActionLoggedWhileStartingIsSentOnceTheNumberArrives)
    {
        delay = 1'500ms;
        UsageLog log(
            server.HostAndPort(), [] { return true; }, ShortLimits);
        log.StartUsageLog("", "Tickvane", "10.1.0");
        std::this_thread::sleep_for(500ms);
        ASSERT_EQ(log.CurrentState(), UsageLog::State::Starting);
        log.LogAction("Trade: %s start=%s months=%d", "IBM", "2005-01-03", 6);
        ASSERT_TRUE(server.WaitForRequests(2, 6s));
        EXPECT_EQ(RequestLine(server.Requests()[1]),
            "GET /tc?action=SM_LogAction&sessionId=9&action2=Trade%3a+IBM+start%3d2005-01-03+months%3d6 "
            "HTTP/1.1");
    }

    TEST_F(SlowStart, AnActionIsDroppedWhenTheNumberComesTooLate)
    {
        // The start reply takes 3.5 s; an action logged at once waits 2.5 s and gives up.
        delay = 3'500ms;
        UsageLog log(
            server.HostAndPort(), [] { return true; }, TransferLimits { 1s, 6s });
        log.StartUsageLog("", "Tickvane", "10.1.0");
        log.LogAction("too early");
        ASSERT_EQ(SettledState(log), UsageLog::State::Starting); // still waiting after 3 s
        for (int i = 0; i < 200 && log.CurrentState() == UsageLog::State::Starting; ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(log.CurrentState(), UsageLog::State::Ready);
        log.LogAction("in time");
        ASSERT_TRUE(server.WaitForRequests(2, 5s));
        std::this_thread::sleep_for(200ms);
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_NE(RequestLine(requests[1]).find("action2=in+time"), std::string::npos);
    }

    TEST(UsageLog, WaitsForTheSocketLayer)
    {
        ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(200, "<Response>3</Response>")); });
        std::atomic<bool> started { false };
        UsageLog log(
            server.HostAndPort(), [&] { return started.load(); }, ShortLimits);
        log.StartUsageLog("", "Tickvane", "10.1.0");
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(server.Requests().empty());
        started = true;
        EXPECT_EQ(SettledState(log), UsageLog::State::Ready);
    }

    TEST(UsageLog, DropsActionsWhileOff)
    {
        ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(200, "")); });
        {
            UsageLog log(
                server.HostAndPort(), [] { return true; }, ShortLimits);
            log.LogAction("never started");
            EXPECT_EQ(log.CurrentState(), UsageLog::State::Off);
        }
        EXPECT_TRUE(server.Requests().empty());
    }

    TEST(UsageLog, ExitDuringStartKeepsLoggingOff)
    {
        ScriptedServer server([](auto& c) {
            if (IsStart(c.Request()))
                c.Hold(800ms);
            c.Send(ScriptedServer::Reply(200, "<Response>5</Response>"));
        });
        UsageLog log(
            server.HostAndPort(), [] { return true; }, ShortLimits);
        log.StartUsageLog("", "Tickvane", "10.1.0");
        std::this_thread::sleep_for(100ms);
        // The exit is sent while the start request is still being answered (one connection at a
        // time on this server, so it waits behind it).
        log.LogExit();
        EXPECT_EQ(SettledState(log), UsageLog::State::Off);
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(log.CurrentState(), UsageLog::State::Off);
    }

    TEST(UsageLog, CutsLongActions)
    {
        ScriptedServer server([](auto& c) {
            c.Send(ScriptedServer::Reply(200, IsStart(c.Request()) ? "<Response>1</Response>" : ""));
        });
        UsageLog log(
            server.HostAndPort(), [] { return true; }, ShortLimits);
        log.StartUsageLog("", "Tickvane", "10.1.0");
        ASSERT_EQ(SettledState(log), UsageLog::State::Ready);
        log.LogAction("%s", std::string(20'000, 'z').c_str());
        ASSERT_TRUE(server.WaitForRequests(2, 5s));
        const std::string line = RequestLine(server.Requests()[1]);
        const size_t at = line.find("action2=");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(line.substr(at + 8, line.size() - at - 8 - std::string(" HTTP/1.1").size()),
            std::string(UsageLog::MaxActionLength, 'z'));
    }

} // namespace
} // namespace tickvane
