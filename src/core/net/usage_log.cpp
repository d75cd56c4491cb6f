/*
 * Runs each network request of the usage log on a worker that Launch counts in `running`; the
 * destructor sets `stopping` and waits for that count to reach zero, and WaitOrStop lets workers
 * pause yet quit early. The atomic `state` links the workers: RunStart moves Starting to Ready or
 * Failed, RunSend waits briefly for Ready, and LogExit forces Off.
 */
#include "core/net/usage_log.h"

#include "core/net/form_encoding.h"
#include "core/net/raw_http.h"
#include "core/net/socket_layer.h"
#include "core/util/format.h"

#include <charconv>
#include <cstdarg>
#include <thread>

namespace tickvane {

namespace {

constexpr const char* StartTemplate
    = "http://%s/tc?action=SM_StartSession&login=%s&product=%s&version=%s&valid=%d";
constexpr const char* ActionTemplate = "http://%s/tc?action=SM_LogAction&sessionId=%d&action2=%s";
constexpr const char* ExitAction = "Exit program";

} // namespace

// Without a check of its own, the start-up request waits on the platform's SocketsStarted.
UsageLog::UsageLog(
    std::string serviceHost, std::function<bool()> socketsStarted, TransferLimits limits, UsageLogHooks hooks)
    : serviceHost(std::move(serviceHost))
    , socketsStarted(socketsStarted ? std::move(socketsStarted) : std::function<bool()>(SocketsStarted))
    , limits(limits)
    , hooks(std::move(hooks))
{
}

UsageLog::~UsageLog()
{
    std::unique_lock lock(mutex);
    // Set under the lock so Launch takes no new worker and every waiting WaitOrStop wakes and
    // returns false.
    stopping = true;
    changed.notify_all();
    // Every worker's waits end at `stopping` and its request is bounded by the transfer limits.
    changed.wait(lock, [this] { return running == 0; });
}

void UsageLog::Launch(std::function<void()> work)
{
    {
        std::lock_guard lock(mutex);
        if (stopping)
            return;
        // The count rises before the job exists, so a destructor running meanwhile waits for it;
        // the job captures `this`, which that wait keeps alive.
        ++running;
    }
    auto job = [this, work = std::move(work)] {
        work();
        std::lock_guard lock(mutex);
        --running;
        changed.notify_all();
    };
    if (hooks.launch)
        hooks.launch(std::move(job));
    else
        std::thread(std::move(job)).detach();
}

bool UsageLog::WaitOrStop(std::chrono::milliseconds interval)
{
    // A hook's pause cannot be woken, so stopping is only checked once it returns.
    if (hooks.pause) {
        hooks.pause(interval);
        std::lock_guard lock(mutex);
        return !stopping;
    }
    std::unique_lock lock(mutex);
    return !changed.wait_for(lock, interval, [this] { return stopping; });
}

void UsageLog::StartUsageLog(const std::string& login, const std::string& product, const std::string& version)
{
    this->login = login;
    this->product = product;
    this->version = version;
    valid = 1;
    state = State::Starting;
    // The worker reads the values copied above; they are written once, before it starts.
    Launch([this] { RunStart(); });
}

void UsageLog::RunStart()
{
    while (!socketsStarted()) {
        if (!WaitOrStop(SocketsCheckInterval))
            return;
    }
    // Product and version are encoded like the login: a blank in either would otherwise end the
    // request line early.
    const std::string url = Format(StartTemplate, serviceHost.c_str(), FormEncode(login).c_str(),
        FormEncode(product).c_str(), FormEncode(version).c_str(), valid);
    const std::optional<std::string> reply = FetchUrlRaw(url, nullptr, 80, limits);
    // For a reply "<Response> 42</Response>" the number is 42 and the state becomes Ready; no
    // reply or a 0 gives Failed and leaves the number at -1.
    const int32_t number = reply ? ReadSessionNumber(*reply) : 0;
    if (number > 0)
        sessionNumber = number;
    // Only a start still in progress may finish: once LogExit turned logging off it stays off.
    State expected = State::Starting;
    state.compare_exchange_strong(expected, number > 0 ? State::Ready : State::Failed);
}

int32_t UsageLog::ReadSessionNumber(std::string_view reply)
{
    constexpr std::string_view Open = "<Response>";
    constexpr std::string_view Close = "</Response>";
    const size_t open = reply.find(Open);
    if (open == std::string_view::npos)
        return 0;
    const size_t start = open + Open.size();
    const size_t close = reply.find(Close, start);
    if (close == std::string_view::npos)
        return 0;
    std::string_view text = reply.substr(start, close - start);
    // Leading blanks and one '+' are skipped because from_chars accepts neither; trailing text is
    // ignored, so " 12abc" reads 12, while "-5" or an out-of-range value gives 0.
    while (!text.empty()
        && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data())
        return 0;
    return number > 0 ? number : 0;
}

void UsageLog::LogAction(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string action = FormatV(format, args);
    va_end(args);
    if (action.size() > MaxActionLength)
        action.resize(MaxActionLength);
    const State now = state.load();
    if (now != State::Starting && now != State::Ready)
        return;
    Launch([this, action = std::move(action)] { RunSend(action); });
}

void UsageLog::RunSend(const std::string& action)
{
    // At most 25 checks of 100 ms, about 2.5 s; the loop ends early once Ready, while a Failed or
    // Off state runs out the checks and the action is dropped.
    for (int check = 0; check < ReadyChecks && state.load() != State::Ready; ++check) {
        if (!WaitOrStop(ReadyCheckInterval))
            return;
    }
    if (state.load() != State::Ready)
        return;
    Send(action);
}

std::string UsageLog::ActionUrl(const std::string& action) const
{
    // The session number is read when the request is built, so a start that finished after
    // LogAction was called is still used.
    return Format(ActionTemplate, serviceHost.c_str(), sessionNumber.load(), FormEncode(action).c_str());
}

void UsageLog::Send(const std::string& action)
{
    FetchUrlRaw(ActionUrl(action), nullptr, 80, limits);
}

void UsageLog::LogExit()
{
    Send(ExitAction);
    // Off also makes a pending RunStart's compare-exchange fail and every later LogAction drop its
    // text.
    state = State::Off;
}

} // namespace tickvane
