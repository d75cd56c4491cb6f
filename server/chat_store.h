#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace tickvane::server {

// The live-help chats and their messages, in SQLite beside the usage sessions (same file). Every
// call commits before it returns; safe from any thread, calls are serialised. Texts are stored as
// given and bound as parameters; nothing here reads them as markup.
//
// A chat is asked for by the program (Requested) or offered by an operator (Invited); the
// program picks the offer up with its session number (Open) and from then on names the chat by
// its number and key; either side ends it (Closed).
class ChatStore {
public:
    enum class State : int { Requested = 0, Invited = 1, Open = 2, Closed = 3 };
    enum class Sender : int { Operator = 0, User = 1 };

    struct Message {
        int64_t id = 0;
        std::string senderName;
        Sender sender = Sender::User;
        std::string text;
    };

    struct Chat {
        int64_t id = 0;
        int64_t sessionId = 0;
        int32_t key = 0;
        State state = State::Requested;
        int64_t requestedAt = 0;
    };

    // An invitation as the program receives it: the chat and the messages written so far.
    struct Invitation {
        Chat chat;
        std::vector<Message> messages;
    };

    // A program session as an operator sees it.
    struct SessionRow {
        int64_t id = 0;
        std::string login;
        std::string product;
        std::string version;
        int64_t startedAt = 0;
        std::optional<Chat> chat; // its chat that has not been closed, if any
    };

    ChatStore() = default;
    ~ChatStore();
    ChatStore(const ChatStore&) = delete;
    ChatStore& operator=(const ChatStore&) = delete;

    bool Open(const std::filesystem::path& file, std::string& message);

    // The address that opened the usage session, or nullopt when there is no such session.
    std::optional<std::string> SessionAddress(int64_t sessionId);
    // The program asks for a chat: a Requested chat unless the session already has one that is
    // not closed. The chat (new or existing); nullopt when the session is unknown or a write failed.
    std::optional<Chat> Request(int64_t sessionId, int32_t key, int64_t now);
    // An operator offers a chat to the session, with an opening message when `text` is not
    // empty: a Requested chat becomes Invited, otherwise a new Invited chat is made. nullopt when
    // the session is unknown, its chat is already Invited or Open, or a write failed.
    std::optional<Chat> Invite(
        int64_t sessionId, int32_t key, const std::string& operatorName, const std::string& text, int64_t now);
    // The program picks up an invitation: the Invited chat of the session becomes Open and its
    // messages count as delivered. nullopt when there is none.
    std::optional<Invitation> TakeInvitation(int64_t sessionId);
    // The chat when its number exists (whatever its state).
    std::optional<Chat> Find(int64_t chatId);
    // Messages of the chat the program has not received yet, oldest first; they count as
    // delivered afterwards.
    std::optional<std::vector<Message>> TakeUndelivered(int64_t chatId);
    // Messages after `afterId`, oldest first (for the operator, who asks by position).
    std::optional<std::vector<Message>> MessagesAfter(int64_t chatId, int64_t afterId);
    // Adds a message to a chat that is Invited or Open; false otherwise or when the write failed.
    bool AddMessage(int64_t chatId, Sender sender, const std::string& senderName, const std::string& text,
        int64_t now);
    // Closes the chat; false when it does not exist or was closed already.
    bool Close(int64_t chatId, int64_t now);
    // The newest program sessions (at most `limit`) with their chats that are not closed.
    std::optional<std::vector<SessionRow>> Sessions(int limit);

private:
    void CloseDatabase();
    bool SessionKnown(int64_t sessionId);
    std::optional<Chat> ActiveChat(int64_t sessionId);
    std::optional<Chat> ReadChat(const char* sql, int64_t value);
    std::optional<std::vector<Message>> ReadMessages(const char* sql, int64_t chatId, int64_t after);
    bool Execute(const char* sql, std::initializer_list<int64_t> values);

    std::mutex mutex;
    sqlite3* db = nullptr;
};

} // namespace tickvane::server
