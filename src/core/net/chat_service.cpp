/*
 * Talks to the chat host through GET URLs built from fixed templates, and turns the replies into
 * chat lines. Each reply is cut to the text between the response markers and split into lines; a
 * message line holds a name, a kind and a text separated by tabs, with "<br />" standing for a
 * line break. ChatService keeps the current chat id and key under one mutex shared by the polling
 * thread, the detached request threads and callers of GetMessages, Send and CloseChat. A condition
 * variable wakes the poller, cuts pauses short on Stop and lets Stop wait for the request threads.
 */
#include "core/net/chat_service.h"

#include "core/net/form_encoding.h"
#include "core/net/raw_http.h"
#include "core/util/format.h"
#include "core/util/text.h"

namespace tickvane {

namespace {

constexpr std::string_view OpenMarker = "<Response0>";
constexpr std::string_view CloseMarker = "</Response0>";
constexpr std::string_view LineBreak = "<br />";
constexpr size_t ShortestLine = 4;

// Each template takes the host first; the numbers are the session or the chat id and key, and the
// notes field gets form-encoded text.
constexpr const char* RequestTemplate = "http://%s/tc?action=SM_RequestChat&chatSessionId=%d";
constexpr const char* PollTemplate = "http://%s/tc?action=SM_HasChatRequest&chatSessionId=%d";
constexpr const char* GetTemplate = "http://%s/tc?action=SM_GetChatMesgs&chatId=%d&chatScramble=%d";
constexpr const char* SendTemplate = "http://%s/tc?action=SM_SendChatMesg&chatId=%d&chatScramble=%d&notes=%s";
constexpr const char* CloseTemplate = "http://%s/tc?action=SM_CloseChat&chatId=%d&chatScramble=%d";

} // namespace

std::vector<std::string> ChatPayloadLines(std::optional<std::string_view> reply)
{
    std::vector<std::string> lines;
    if (!reply)
        return lines;
    const size_t open = reply->find(OpenMarker);
    if (open == std::string_view::npos)
        return lines;
    // The close marker is searched for only after the open marker, so "</Response0>x<Response0>ab"
    // gives no lines.
    const size_t start = open + OpenMarker.size();
    const size_t close = reply->find(CloseMarker, start);
    if (close == std::string_view::npos)
        return lines;
    const std::string_view payload = reply->substr(start, close - start);
    size_t begin = 0;
    while (begin < payload.size()) {
        // A last line without a newline ends at the payload's end; begin then passes the size and
        // the loop stops.
        const size_t end = std::min(payload.find('\n', begin), payload.size());
        std::string_view line = payload.substr(begin, end - begin);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.size() >= ShortestLine)
            lines.emplace_back(line);
        begin = end + 1;
    }
    return lines;
}

std::string ChatTextToWire(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // "\r\n" makes one break, but "\n\r" or "\r\r" makes two; "a\r\nb" becomes "a<br />b".
        if (text[i] == '\r' || text[i] == '\n') {
            out += LineBreak;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ChatTextFromWire(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t begin = 0;
    // The <= lets a break at the very end add an empty tail, so "a<br />" becomes "a\n".
    while (begin <= text.size()) {
        const size_t found = text.find(LineBreak, begin);
        if (found == std::string_view::npos) {
            out += text.substr(begin);
            break;
        }
        out += text.substr(begin, found - begin);
        out += '\n';
        begin = found + LineBreak.size();
    }
    return out;
}

std::optional<ChatLine> ParseChatLine(std::string_view line)
{
    const size_t first = line.find('\t');
    if (first == std::string_view::npos)
        return std::nullopt;
    const size_t second = line.find('\t', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    ChatLine chat;
    chat.senderName = std::string(line.substr(0, first));
    chat.fromSupport = line.substr(first + 1, second - first - 1) == "0";
    std::string_view text = line.substr(second + 1);
    // At least 7 characters keeps the two tags from overlapping: "<i></i>" gives empty italic
    // text, and "<i>x" stays as it is.
    if (text.size() >= 7 && text.starts_with("<i>") && text.ends_with("</i>")) {
        chat.italic = true;
        text = text.substr(3, text.size() - 7);
    }
    chat.text = ChatTextFromWire(text);
    return chat;
}

std::vector<ChatLine> ParseChatLines(const std::vector<std::string>& lines, size_t first)
{
    std::vector<ChatLine> chat;
    for (size_t i = first; i < lines.size(); ++i) {
        if (std::optional<ChatLine> line = ParseChatLine(lines[i]))
            chat.push_back(std::move(*line));
    }
    return chat;
}

ChatService::ChatService(std::string serviceHost, std::function<int32_t()> sessionNumber,
    std::function<void(const Invitation&)> onInvitation, TransferLimits limits, ChatServiceHooks hooks)
    : serviceHost(std::move(serviceHost))
    , sessionNumber(std::move(sessionNumber))
    , onInvitation(std::move(onInvitation))
    , limits(limits)
    , hooks(std::move(hooks))
{
}

ChatService::~ChatService()
{
    Stop();
}

void ChatService::Start()
{
    // Refused once Stop has run, so a stopped service never starts again; the joinable test keeps
    // a second poller from starting.
    std::lock_guard lock(mutex);
    if (stopping || poller.joinable())
        return;
    poller = std::jthread([this](std::stop_token stop) { PollLoop(stop); });
}

void ChatService::Stop()
{
    std::jthread polling;
    {
        std::unique_lock lock(mutex);
        stopping = true;
        // Setting stopping first makes every wait end; request threads lower `requests` under this
        // mutex and notify, and Stop waits for that because each of them uses this object.
        polling = std::move(poller);
        changed.notify_all();
        // Every wait ends at `stopping` and every request is bounded by the transfer limits.
        changed.wait(lock, [this] { return requests == 0; });
    }
    // Joined outside the lock: the poller takes the mutex to see `stopping` and in ChatId, so
    // joining while holding it would deadlock.
    if (polling.joinable())
        polling.join();
}

void ChatService::Wake()
{
    std::lock_guard lock(mutex);
    woken = true;
    changed.notify_all();
}

void ChatService::SetWaiting(bool value)
{
    // Stored without the mutex; the wake makes the poller switch to the 3 s interval at once
    // instead of finishing a 60 s wait.
    waiting = value;
    if (value)
        Wake();
}

int32_t ChatService::ChatId() const
{
    std::lock_guard lock(mutex);
    return chatId;
}

int32_t ChatService::ChatKey() const
{
    std::lock_guard lock(mutex);
    return chatKey;
}

void ChatService::PollLoop(std::stop_token stop)
{
    for (;;) {
        {
            std::unique_lock lock(mutex);
            // Returns on Wake, Stop or timeout; woken is cleared each round, so one Wake gives one
            // early poll, and the poll itself runs with the lock released.
            changed.wait_for(lock, PollInterval(), [this] { return woken || stopping; });
            woken = false;
            if (stopping || stop.stop_requested())
                return;
        }
        PollInvitation();
    }
}

std::optional<std::string> ChatService::Fetch(const std::string& url)
{
    if (hooks.fetch)
        return hooks.fetch(url);
    return FetchUrlRaw(url, nullptr, 80, limits);
}

void ChatService::Pause(std::chrono::milliseconds interval)
{
    if (hooks.pause)
        return hooks.pause(interval);
    std::unique_lock lock(mutex);
    // Ends early when the service stops.
    changed.wait_for(lock, interval, [this] { return stopping; });
}

std::optional<std::string> ChatService::FetchWithRetry(const std::string& url)
{
    std::optional<std::string> reply = Fetch(url);
    if (reply && !reply->empty())
        return reply;
    // Reached only when the reply was missing or empty; after Stop no second fetch is made.
    Pause(RetryPause);
    {
        std::lock_guard lock(mutex);
        if (stopping)
            return reply;
    }
    return Fetch(url);
}

bool ChatService::RequestChat()
{
    // The callback runs before the mutex is taken.
    const int32_t session = sessionNumber();
    std::lock_guard lock(mutex);
    if (stopping || session < 1 || chatId != -1)
        return false;
    const std::string url = Format(RequestTemplate, serviceHost.c_str(), session);
    // Counted under the lock before the thread exists, so Stop cannot miss it; the thread gets its
    // own copy of the URL and ignores the reply.
    ++requests;
    std::thread([this, url] {
        Fetch(url);
        std::lock_guard done(mutex);
        --requests;
        changed.notify_all();
    }).detach();
    return true;
}

bool ChatService::PollInvitation()
{
    const int32_t session = sessionNumber();
    // Checked without the lock to skip a pointless fetch, and again under it below, because
    // another call may set a chat while the fetch runs.
    if (session < 1 || ChatId() != -1)
        return false;
    const std::vector<std::string> lines
        = ChatPayloadLines(Fetch(Format(PollTemplate, serviceHost.c_str(), session)));
    if (lines.empty())
        return false;
    const std::string& first = lines.front();
    const size_t tab = first.find('\t');
    if (tab == std::string::npos)
        return false;
    // The first line is "id<TAB>key", for example "42\t7" for chat 42 with key 7; the id must be
    // at least 1, and the lines after it are messages.
    const std::optional<int32_t> id = ParseWholeNumber<int32_t>(std::string_view(first).substr(0, tab));
    const std::optional<int32_t> key = ParseWholeNumber<int32_t>(std::string_view(first).substr(tab + 1));
    if (!id || *id < 1 || !key)
        return false;
    Invitation invitation { *id, *key, ParseChatLines(lines, 1) };
    {
        std::lock_guard lock(mutex);
        if (chatId != -1)
            return false;
        chatId = *id;
        chatKey = *key;
    }
    // Called on this thread with the lock released.
    if (onInvitation)
        onInvitation(invitation);
    return true;
}

ChatService::Messages ChatService::GetMessages()
{
    const int32_t id = ChatId();
    const int32_t key = ChatKey();
    // With no current chat the caller is told the chat has ended.
    if (id == -1)
        return Messages { true, {} };
    const std::vector<std::string> lines
        = ChatPayloadLines(FetchWithRetry(Format(GetTemplate, serviceHost.c_str(), id, key)));
    if (lines.empty()) {
        std::lock_guard lock(mutex);
        // Cleared only when the chat is still the one fetched, so a chat that became current
        // during the fetch is kept.
        if (chatId == id) {
            chatId = -1;
            chatKey = -1;
        }
        return Messages { true, {} };
    }
    return Messages { false, ParseChatLines(lines) };
}

bool ChatService::Send(std::string_view text)
{
    const int32_t id = ChatId();
    const int32_t key = ChatKey();
    if (id == -1)
        return false;
    // Line ends become "<br />" first, then the whole text is form-encoded into the notes field.
    const std::string url
        = Format(SendTemplate, serviceHost.c_str(), id, key, FormEncode(ChatTextToWire(text)).c_str());
    const std::optional<std::string> reply = FetchWithRetry(url);
    return reply && !reply->empty();
}

void ChatService::CloseChat()
{
    int32_t id = -1;
    int32_t key = -1;
    {
        std::lock_guard lock(mutex);
        // Taking the id and key and leaving -1 in one locked step means only one caller sends the
        // close; the fetch runs unlocked and its reply is ignored.
        std::swap(id, chatId);
        std::swap(key, chatKey);
    }
    if (id != -1)
        Fetch(Format(CloseTemplate, serviceHost.c_str(), id, key));
}

} // namespace tickvane
