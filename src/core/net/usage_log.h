#pragma once

#include "core/net/transfer_limits.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace tickvane {

// How the log's workers pause between their checks and how each is started. Unset members keep
// the program's way: a pause waits real time (cut short when the log is destroyed) and every job
// runs on a detached thread. Tests put in their own so that the checks are stepped by events and
// the jobs can be joined, whatever the speed of the machine.
struct UsageLogHooks {
    std::function<void(std::chrono::milliseconds)> pause;
    std::function<void(std::function<void()>)> launch;
};

// Reports what the user does to the service host: StartUsageLog opens a usage session and
// receives its number, then every LogAction sends one short text. Nothing here ever blocks the
// caller or reports a failure; every request runs on its own short-lived thread, and actions that
// cannot be sent are dropped. The destructor waits for those threads (each is bounded).
class UsageLog {
public:
    enum class State : int32_t { Off = 0, Starting = 1, Ready = 2, Failed = -1 };

    // Longest action text; longer ones are cut.
    static constexpr size_t MaxActionLength = 10'024;
    // An action logged while starting waits this many checks of this interval for the number.
    static constexpr int ReadyChecks = 25;
    static constexpr std::chrono::milliseconds ReadyCheckInterval { 100 };
    static constexpr std::chrono::milliseconds SocketsCheckInterval { 200 };

    // `serviceHost` is "host[:port]"; `socketsStarted` tells when the socket layer is up (the
    // start-up request waits for it).
    explicit UsageLog(std::string serviceHost, std::function<bool()> socketsStarted = nullptr,
        TransferLimits limits = {}, UsageLogHooks hooks = {});
    ~UsageLog();
    UsageLog(const UsageLog&) = delete;
    UsageLog& operator=(const UsageLog&) = delete;

    // Stores the values, enters Starting and opens the usage session on a thread of its own.
    void StartUsageLog(const std::string& login, const std::string& product, const std::string& version);
    // Sends the formatted text on a thread of its own while Starting or Ready; drops it otherwise.
    [[gnu::format(printf, 2, 3)]] void LogAction(const char* format, ...);
    // Sends "Exit program" on the calling thread, whatever the state, then turns logging off.
    void LogExit();

    State CurrentState() const { return state.load(); }
    // The number the service host gave the session; -1 until one arrived. The chat uses it too.
    int32_t SessionNumber() const { return sessionNumber.load(); }

    // The session number in a start reply: the decimal text between "<Response>" and
    // "</Response>"; 0 when the markers are missing or the text is no positive number.
    static int32_t ReadSessionNumber(std::string_view reply);

private:
    void RunStart();
    void RunSend(const std::string& action);
    void Send(const std::string& action);
    std::string ActionUrl(const std::string& action) const;
    // Starts a tracked worker; the destructor waits for every one.
    void Launch(std::function<void()> work);
    bool WaitOrStop(std::chrono::milliseconds interval);

    const std::string serviceHost;
    const std::function<bool()> socketsStarted;
    const TransferLimits limits;
    const UsageLogHooks hooks;

    std::string login;
    std::string product;
    std::string version;
    int32_t valid = 0;

    std::atomic<State> state { State::Off };
    std::atomic<int32_t> sessionNumber { -1 };

    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    bool stopping = false;
};

} // namespace tickvane
