#pragma once

#include "core/net/transfer_limits.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tickvane {

// One line of a chat as shown: who wrote it and the text, with "<br />" already turned into
// "\n". The text is plain text; `italic` says it came wrapped in "<i>" and "</i>" (removed).
struct ChatLine {
    std::string senderName;
    bool fromSupport = false; // sender kind "0"
    std::string text;
    bool italic = false;

    bool operator==(const ChatLine&) const = default;
};

// The lines of a chat reply's payload: what lies between "<Response0>" and "</Response0>" (both
// must be there, in that order), split at line ends, lines of 3 characters or fewer dropped.
std::vector<std::string> ChatPayloadLines(std::optional<std::string_view> reply);
// A message line "name<TAB>kind<TAB>text"; nullopt when it lacks one of the three fields.
std::optional<ChatLine> ParseChatLine(std::string_view line);
// The message lines among `lines`, in order, the others skipped.
std::vector<ChatLine> ParseChatLines(const std::vector<std::string>& lines, size_t first = 0);
// Text as typed (line ends "\n", "\r\n" or "\r") to the wire form with "<br />", and back.
std::string ChatTextToWire(std::string_view text);
std::string ChatTextFromWire(std::string_view text);

// How the service pauses and fetches. Unset members keep the program's way: FetchUrlRaw with
// the service's limits, and a pause that waits real time (cut short when the service stops).
struct ChatServiceHooks {
    std::function<std::optional<std::string>(const std::string& url)> fetch;
    std::function<void(std::chrono::milliseconds)> pause;
};

// The live-help chat's link to the service host. A polling thread asks for an operator's
// invitation now and then (every 3 s while the user waits for an operator, every 60 s
// otherwise; woken early by Wake) and hands it to `onInvitation` on that thread: the receiver
// posts it on to the UI thread. The chat's messages are fetched and sent by the caller's own
// worker through GetMessages and Send. All members may be called from any thread.
class ChatService {
public:
    static constexpr std::chrono::milliseconds WaitingInterval { 3'000 };
    static constexpr std::chrono::milliseconds IdleInterval { 60'000 };
    static constexpr std::chrono::milliseconds RetryPause { 500 };

    struct Invitation {
        int32_t chatId = -1;
        int32_t chatKey = -1;
        std::vector<ChatLine> messages;
    };
    // What one fetch of messages brought: new lines, or the news that the chat has ended.
    struct Messages {
        bool ended = false;
        std::vector<ChatLine> lines;
    };

    // `serviceHost` is "host[:port]"; `sessionNumber` gives the usage-log session number (-1
    // while unknown).
    ChatService(std::string serviceHost, std::function<int32_t()> sessionNumber,
        std::function<void(const Invitation&)> onInvitation, TransferLimits limits = {},
        ChatServiceHooks hooks = {});
    ~ChatService();
    ChatService(const ChatService&) = delete;
    ChatService& operator=(const ChatService&) = delete;

    // Starts the polling thread; Stop ends it and every request thread and waits for them.
    void Start();
    void Stop();
    // Wakes the polling thread for a poll now.
    void Wake();

    // The user asks for a chat (LiveHelp): when the session number is known and there is no
    // current chat, the request goes out on a thread of its own. False when it was not sent.
    bool RequestChat();
    // While set, the polling thread polls every 3 s instead of every 60 s.
    void SetWaiting(bool waiting);
    bool Waiting() const { return waiting.load(); }
    std::chrono::milliseconds PollInterval() const { return Waiting() ? WaitingInterval : IdleInterval; }

    // One poll for an invitation (the polling thread's step): when there is no current chat and
    // the session number is known, asks the host; an invitation becomes the current chat and is
    // handed to `onInvitation`. Whether one came.
    bool PollInvitation();
    // The current chat's number and key; -1 when there is none.
    int32_t ChatId() const;
    int32_t ChatKey() const;

    // Fetches the current chat's new messages (once more after a pause when no reply or an empty
    // one came). A reply without lines ends the chat: it is no longer current.
    Messages GetMessages();
    // Sends the text as typed ("\n" or "\r\n" line ends) to the current chat, once more after a
    // pause when no reply or an empty one came. False when there is no chat or both failed.
    bool Send(std::string_view text);
    // Closes the current chat on the host (when there is one) and forgets it.
    void CloseChat();

private:
    void PollLoop(std::stop_token stop);
    std::optional<std::string> Fetch(const std::string& url);
    std::optional<std::string> FetchWithRetry(const std::string& url);
    void Pause(std::chrono::milliseconds interval);
    std::string Url(const char* query) const;

    const std::string serviceHost;
    const std::function<int32_t()> sessionNumber;
    const std::function<void(const Invitation&)> onInvitation;
    const TransferLimits limits;
    const ChatServiceHooks hooks;

    std::atomic<bool> waiting { false };
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool woken = false;
    bool stopping = false;
    int32_t chatId = -1;
    int32_t chatKey = -1;
    int requests = 0; // request threads still running
    std::jthread poller;
};

} // namespace tickvane
