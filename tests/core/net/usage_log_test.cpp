#include "core/net/form_encoding.h"
#include "core/net/usage_log.h"
#include "support/scripted_server.h"
#include "support/wait_until.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace tickvane {
namespace {

using test::Patience;
using test::ScriptedServer;
using test::WaitUntil;
using namespace std::chrono_literals;

constexpr TransferLimits ShortLimits { 10s, 40s };

bool IsStart(const std::string& request)
{
    return request.find("action=SM_StartSession") != std::string::npos;
}

std::string RequestLine(const std::string& request)
{
    return request.substr(0, request.find("\r\n"));
}

// The log's jobs on threads the test can join, and its pauses stepped by the test instead of the
// clock: a pause returns at once after `onPause` (given the count of pauses so far) has run, so
// a worker's checks follow each other as fast as the machine allows, and what happens between
// them is decided by the test, not by how long anything took. With `holdJobs` set, a job is
// kept until Run starts it. Every job must have run before the log is destroyed.
class SteppedWorkers {
public:
    ~SteppedWorkers()
    {
        for (std::thread& thread : threads) {
            if (thread.joinable())
                thread.join();
        }
    }

    UsageLogHooks Hooks()
    {
        return { [this](std::chrono::milliseconds) {
                    const int count = ++pauses;
                    if (onPause)
                        onPause(count);
                },
            [this](std::function<void()> job) {
                std::lock_guard lock(mutex);
                jobs.push_back(std::move(job));
                threads.emplace_back();
                if (!holdJobs)
                    threads.back() = std::thread(jobs.back());
            } };
    }

    size_t Count()
    {
        std::lock_guard lock(mutex);
        return jobs.size();
    }
    // Starts a held job.
    void Run(size_t index)
    {
        std::lock_guard lock(mutex);
        ASSERT_LT(index, jobs.size());
        threads[index] = std::thread(jobs[index]);
    }
    // Waits for a job to end; each is bounded by the log's transfer limits and its checks.
    void Join(size_t index)
    {
        std::thread* thread = nullptr;
        {
            std::lock_guard lock(mutex);
            ASSERT_LT(index, threads.size());
            thread = &threads[index];
        }
        if (thread->joinable())
            thread->join();
    }

    std::atomic<int> pauses { 0 };
    std::function<void(int)> onPause;
    bool holdJobs = false;

private:
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
    std::deque<std::thread> threads;
};

// A one-time gate for a server script: it holds the reply until the test opens it.
class Gate {
public:
    void Open()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    bool WaitOpen()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, Patience, [this] { return open; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
};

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
    SteppedWorkers workers;
    UsageLog log(
        server.HostAndPort(), [] { return true; }, ShortLimits, workers.Hooks());
    log.StartUsageLog("jo smith&co", "Tickvane", "10.1.0");
    workers.Join(0);
    ASSERT_EQ(log.CurrentState(), UsageLog::State::Ready);
    EXPECT_EQ(log.SessionNumber(), 57);
    log.LogAction("Final gain: %.2f%%", 12.5);
    workers.Join(1);
    log.LogExit();
    EXPECT_EQ(log.CurrentState(), UsageLog::State::Off);
    EXPECT_EQ(workers.pauses, 0); // ready before the action: nothing to wait for

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(RequestLine(requests[0]),
        "GET /tc?action=SM_StartSession&login=jo+smith%26co&product=Tickvane&version=10.1.0&valid=1 "
        "HTTP/1.1");
    EXPECT_EQ(RequestLine(requests[1]),
        "GET /tc?action=SM_LogAction&sessionId=57&action2=Final+gain%3a+12.50%25 HTTP/1.1");
    EXPECT_EQ(
        RequestLine(requests[2]), "GET /tc?action=SM_LogAction&sessionId=57&action2=Exit+program HTTP/1.1");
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
    SteppedWorkers workers;
    UsageLog log(
        server.HostAndPort(), [] { return true; }, ShortLimits, workers.Hooks());
    log.StartUsageLog("", "Tickvane", "10.1.0");
    workers.Join(0);
    EXPECT_EQ(log.CurrentState(), UsageLog::State::Failed);
    EXPECT_EQ(log.SessionNumber(), -1);
    log.LogAction("dropped at once");
    EXPECT_EQ(workers.Count(), 1u); // no sender was started
    log.LogExit();
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(
        RequestLine(requests[1]), "GET /tc?action=SM_LogAction&sessionId=-1&action2=Exit+program HTTP/1.1");
}

INSTANTIATE_TEST_SUITE_P(Replies, UsageLogFailedStart,
    testing::Values(FailedStartCase { "ZeroNumber", ScriptedServer::Reply(200, "<Response>0</Response>") },
        FailedStartCase { "NoMarkers", ScriptedServer::Reply(200, "57") },
        FailedStartCase { "NotANumber", ScriptedServer::Reply(200, "<Response>x</Response>") },
        FailedStartCase { "NoReply", "" }),
    [](const auto& info) { return info.param.name; });

// The start request is answered only once the test opens the gate; an action logged meanwhile
// checks for the number 25 times, 100 ms apart on the program's clock, before it gives up.
class SlowStart : public testing::Test {
protected:
    Gate startAnswered;
    ScriptedServer server { [this](auto& c) {
        if (IsStart(c.Request())) {
            startAnswered.WaitOpen();
            c.Send(ScriptedServer::Reply(200, "<Response>9</Response>"));
        } else {
            c.Send(ScriptedServer::Reply(200, ""));
        }
    } };
    SteppedWorkers workers;
};

TEST_F(SlowStart, AnActionLoggedWhileStartingIsSentOnceTheNumberArrives)
{
    UsageLog log(
        server.HostAndPort(), [] { return true; }, ShortLimits, workers.Hooks());
    // The number arrives during the action's tenth check (1 s after it was logged).
    workers.onPause = [&](int count) {
        if (count == 10) {
            startAnswered.Open();
            WaitUntil([&] { return log.CurrentState() != UsageLog::State::Starting; });
        }
    };
    log.StartUsageLog("", "Tickvane", "10.1.0");
    ASSERT_EQ(log.CurrentState(), UsageLog::State::Starting);
    log.LogAction("Trade: %s start=%s months=%d", "IBM", "2005-01-03", 6);
    workers.Join(1);
    EXPECT_EQ(workers.pauses, 10);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(RequestLine(requests[1]),
        "GET /tc?action=SM_LogAction&sessionId=9&action2=Trade%3a+IBM+start%3d2005-01-03+months%3d6 "
        "HTTP/1.1");
}

TEST_F(SlowStart, AnActionIsDroppedWhenTheNumberComesTooLate)
{
    UsageLog log(
        server.HostAndPort(), [] { return true; }, ShortLimits, workers.Hooks());
    log.StartUsageLog("", "Tickvane", "10.1.0");
    log.LogAction("too early");
    // All 25 checks pass without the number: the action is dropped.
    workers.Join(1);
    EXPECT_EQ(workers.pauses, UsageLog::ReadyChecks);
    EXPECT_EQ(log.CurrentState(), UsageLog::State::Starting);

    // The number comes later; what is logged from then on is sent.
    startAnswered.Open();
    workers.Join(0);
    ASSERT_EQ(log.CurrentState(), UsageLog::State::Ready);
    log.LogAction("in time");
    workers.Join(2);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(IsStart(requests[0]));
    EXPECT_NE(RequestLine(requests[1]).find("action2=in+time"), std::string::npos);
}

TEST(UsageLog, WaitsForTheSocketLayer)
{
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(200, "<Response>3</Response>")); });
    std::atomic<bool> started { false };
    SteppedWorkers workers;
    std::atomic<size_t> requestsWhileDown { 99 };
    // Three checks find the sockets down; then they come up.
    workers.onPause = [&](int count) {
        if (count == 3) {
            requestsWhileDown = server.Requests().size();
            started = true;
        }
    };
    UsageLog log(
        server.HostAndPort(), [&] { return started.load(); }, ShortLimits, workers.Hooks());
    log.StartUsageLog("", "Tickvane", "10.1.0");
    workers.Join(0);
    EXPECT_EQ(requestsWhileDown, 0u);
    EXPECT_EQ(workers.pauses, 3);
    EXPECT_EQ(log.CurrentState(), UsageLog::State::Ready);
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

TEST(UsageLog, AStartAnsweredAfterTheExitKeepsLoggingOff)
{
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(200, "<Response>5</Response>")); });
    SteppedWorkers workers;
    workers.holdJobs = true;
    UsageLog log(
        server.HostAndPort(), [] { return true; }, ShortLimits, workers.Hooks());
    log.StartUsageLog("", "Tickvane", "10.1.0");
    // The program ends before the start-up thread got its answer.
    log.LogExit();
    EXPECT_EQ(log.CurrentState(), UsageLog::State::Off);
    workers.Run(0);
    workers.Join(0);
    EXPECT_EQ(log.CurrentState(), UsageLog::State::Off);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(
        RequestLine(requests[0]), "GET /tc?action=SM_LogAction&sessionId=-1&action2=Exit+program HTTP/1.1");
    EXPECT_TRUE(IsStart(requests[1]));
}

TEST(UsageLog, CutsLongActions)
{
    ScriptedServer server([](auto& c) {
        c.Send(ScriptedServer::Reply(200, IsStart(c.Request()) ? "<Response>1</Response>" : ""));
    });
    SteppedWorkers workers;
    UsageLog log(
        server.HostAndPort(), [] { return true; }, ShortLimits, workers.Hooks());
    log.StartUsageLog("", "Tickvane", "10.1.0");
    workers.Join(0);
    ASSERT_EQ(log.CurrentState(), UsageLog::State::Ready);
    log.LogAction("%s", std::string(20'000, 'z').c_str());
    workers.Join(1);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string line = RequestLine(requests[1]);
    const size_t at = line.find("action2=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(line.substr(at + 8, line.size() - at - 8 - std::string(" HTTP/1.1").size()),
        std::string(UsageLog::MaxActionLength, 'z'));
}

} // namespace
} // namespace tickvane
