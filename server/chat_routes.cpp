#include "core/util/text.h"
#include "server/service_host.h"

#include <ctime>
#include <httplib.h>
#include <sys/random.h>

namespace tickvane::server {

namespace {

// Longest chat message kept; the program's own limit on encoded text is about this size.
constexpr size_t MaxChatText = 32'000;
constexpr const char* UserName = "User";

void Reply(httplib::Response& res, int status, const std::string& body)
{
    res.status = status;
    res.set_content(body, "text/plain");
}

// The chat replies: one item per line between the markers.
std::string Payload(const std::vector<std::string>& lines)
{
    std::string body = "<Response0>\n";
    for (const std::string& line : lines)
        body += line + "\n";
    return body + "</Response0>\n";
}

// A field of a message line: a line break in any form becomes "<br />" and a TAB a blank, so
// no text can split its line or shift its fields.
std::string LineField(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "<br />";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\t') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string MessageLine(const ChatStore::Message& message)
{
    return LineField(message.senderName) + "\t" + std::to_string(static_cast<int>(message.sender)) + "\t"
        + LineField(message.text);
}

} // namespace

std::optional<int32_t> ServiceHost::NewChatKey()
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        uint32_t bits = 0;
        if (getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
            return std::nullopt;
        const auto key = static_cast<int32_t>(bits & 0x7fff'ffffU);
        if (key > 0)
            return key;
    }
    return std::nullopt;
}

// The chat a keyed request names when its key is right; otherwise the answer is given here (429
// while the address is paused, 403 for a wrong number or key) and nothing is changed.
std::optional<ChatStore::Chat> ServiceHost::KeyedChat(const httplib::Request& req, httplib::Response& res)
{
    if (!keyGuard.Admit(req.remote_addr)) {
        Reply(res, 429, "429 Too Many Requests\n");
        return std::nullopt;
    }
    const std::optional<int64_t> id = ParseWholeNumber<int64_t>(req.get_param_value("chatId"));
    const std::optional<int64_t> key = ParseWholeNumber<int64_t>(req.get_param_value("chatScramble"));
    std::optional<ChatStore::Chat> chat;
    if (id && key)
        chat = chats.Find(*id);
    if (!chat || chat->key != *key) {
        keyGuard.WrongKey(req.remote_addr);
        Reply(res, 403, "403 Forbidden\n");
        return std::nullopt;
    }
    return chat;
}

void ServiceHost::ServeChat(const std::string& action, const httplib::Request& req, httplib::Response& res)
{
    const int64_t now = std::time(nullptr);
    if (action == "SM_RequestChat" || action == "SM_HasChatRequest") {
        const std::optional<int64_t> session = ParseWholeNumber<int64_t>(req.get_param_value("chatSessionId"));
        if (!session)
            return Reply(res, 400, "400 Bad Request: chatSessionId\n");
        // Only the address that opened the usage session may ask for its chat or pick it up:
        // session numbers are easy to guess, and an invitation carries the chat's key.
        const std::optional<std::string> address = chats.SessionAddress(*session);
        if (!address)
            return Reply(res, 404, "404 Not Found: chatSessionId\n");
        if (*address != req.remote_addr)
            return Reply(res, 403, "403 Forbidden\n");
        if (action == "SM_RequestChat") {
            const std::optional<int32_t> key = NewChatKey();
            if (!key || !chats.Request(*session, *key, now))
                return Reply(res, 500, "500 Internal Server Error\n");
            return Reply(res, 200, Payload({ "requested" }));
        }
        const std::optional<ChatStore::Invitation> invitation = chats.TakeInvitation(*session);
        if (!invitation)
            return Reply(res, 200, Payload({}));
        std::vector<std::string> lines { std::to_string(invitation->chat.id) + "\t"
            + std::to_string(invitation->chat.key) };
        for (const ChatStore::Message& message : invitation->messages)
            lines.push_back(MessageLine(message));
        return Reply(res, 200, Payload(lines));
    }
    const std::optional<ChatStore::Chat> chat = KeyedChat(req, res);
    if (!chat)
        return;
    if (action == "SM_GetChatMesgs") {
        // An open chat always answers a line, so that a quiet spell is not read as the end. A
        // closed one still hands over what the program has not had; then it answers no line.
        const std::optional<std::vector<ChatStore::Message>> messages = chats.TakeUndelivered(chat->id);
        if (!messages)
            return Reply(res, 500, "500 Internal Server Error\n");
        std::vector<std::string> lines;
        if (chat->state != ChatStore::State::Closed)
            lines.push_back("open");
        for (const ChatStore::Message& message : *messages)
            lines.push_back(MessageLine(message));
        return Reply(res, 200, Payload(lines));
    }
    if (action == "SM_SendChatMesg") {
        const std::string& text = req.get_param_value("notes");
        if (text.empty() || text.size() > MaxChatText)
            return Reply(res, 400, "400 Bad Request: notes\n");
        if (!chats.AddMessage(chat->id, ChatStore::Sender::User, UserName, text, now))
            return Reply(res, 200, Payload({ "closed" }));
        return Reply(res, 200, Payload({ "sent" }));
    }
    // SM_CloseChat
    chats.Close(chat->id, now);
    Reply(res, 200, Payload({ "closed" }));
}

} // namespace tickvane::server
