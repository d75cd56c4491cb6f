/*
 * Stores live-help chats and their messages in two SQLite tables that share a file with a sessions
 * table, which is read here but not created. Each public method takes the mutex and returns
 * nullopt or false when no database is open. Changes with several steps run in a Transaction that
 * is committed only after every step succeeded. The private helpers take no lock and rely on the
 * caller holding the mutex with db already checked. The literal states in the SQL are the State
 * values: 0 Requested, 1 Invited, 2 Open, 3 Closed.
 */
#include "server/chat_store.h"

#include "server/sqlite_support.h"

#include <sqlite3.h>

namespace tickvane::server {

namespace {

// Applied on every Open, and IF NOT EXISTS keeps the rows of a file that already has the tables.
// delivered becomes 1 once the program has received a message. The (session_id, state) index
// serves the lookup of a session's unclosed chat, and the (chat_id, id) index serves reads of a
// chat's messages in id order.
constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS chats (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id INTEGER NOT NULL,
    chat_key INTEGER NOT NULL,
    state INTEGER NOT NULL,
    requested_at INTEGER NOT NULL,
    closed_at INTEGER
);
CREATE INDEX IF NOT EXISTS chats_by_session ON chats(session_id, state);
CREATE TABLE IF NOT EXISTS chat_messages (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    chat_id INTEGER NOT NULL,
    sender INTEGER NOT NULL,
    sender_name TEXT NOT NULL,
    text TEXT NOT NULL,
    sent_at INTEGER NOT NULL,
    delivered INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS chat_messages_by_chat ON chat_messages(chat_id, id);
)sql";

// Ends in a space so that a WHERE clause can be appended directly; its column order is the order
// ChatOf reads.
constexpr const char* ChatColumns = "SELECT id, session_id, chat_key, state, requested_at FROM chats ";

// A prepared statement that is finalised when the scope ends.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        // On failure the handle is finalised and nulled, so operator bool reports false and the
        // destructor finalises a null handle, which SQLite treats as a no-op.
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return statement != nullptr; }
    sqlite3_stmt* get() const { return statement; }
    void Bind(int index, int64_t value) { sqlite3_bind_int64(statement, index, value); }
    void Bind(int index, const std::string& text) { BindText(statement, index, text); }
    int Step() { return sqlite3_step(statement); }
    int64_t Int(int column) const { return sqlite3_column_int64(statement, column); }
    std::string Text(int column) const { return ColumnText(statement, column); }

private:
    sqlite3_stmt* statement = nullptr;
};

// Maps a row in ChatColumns order to a Chat, narrowing the key column to 32 bits.
ChatStore::Chat ChatOf(const Statement& row)
{
    return ChatStore::Chat { row.Int(0), row.Int(1), static_cast<int32_t>(row.Int(2)),
        static_cast<ChatStore::State>(row.Int(3)), row.Int(4) };
}

} // namespace

ChatStore::~ChatStore()
{
    CloseDatabase();
}

// Nulling db makes later public calls return nullopt or false, and it makes a second close
// harmless.
void ChatStore::CloseDatabase()
{
    if (db)
        sqlite3_close(db);
    db = nullptr;
}

// Any database already open is closed first, so Open can be called again to switch to another
// file.
bool ChatStore::Open(const std::filesystem::path& file, std::string& message)
{
    std::lock_guard lock(mutex);
    CloseDatabase();
    return OpenDatabase(file, Schema, db, message);
}

// Binds the values to the parameters in order, starting at 1, and steps once. Success means the
// statement ran to SQLITE_DONE, so a statement that yields a row counts as a failure.
bool ChatStore::Execute(const char* sql, std::initializer_list<int64_t> values)
{
    Statement statement(db, sql);
    if (!statement)
        return false;
    int index = 1;
    for (const int64_t value : values)
        statement.Bind(index++, value);
    return statement.Step() == SQLITE_DONE;
}

// The clause must carry exactly one parameter. Only the first row is returned, and the result is
// nullopt when there is no row or preparing fails.
std::optional<ChatStore::Chat> ChatStore::ReadChat(const char* sql, int64_t value)
{
    Statement statement(db, (std::string(ChatColumns) + sql).c_str());
    if (!statement)
        return std::nullopt;
    statement.Bind(1, value);
    if (statement.Step() != SQLITE_ROW)
        return std::nullopt;
    return ChatOf(statement);
}

// Also false when the query cannot be prepared, so a file without a sessions table knows no
// session.
bool ChatStore::SessionKnown(int64_t sessionId)
{
    Statement known(db, "SELECT 1 FROM sessions WHERE id = ?");
    if (!known)
        return false;
    known.Bind(1, sessionId);
    return known.Step() == SQLITE_ROW;
}

std::optional<ChatStore::Chat> ChatStore::ActiveChat(int64_t sessionId)
{
    // The newest chat of the session that is not Closed. When several are unclosed, the highest id
    // wins, which is the same choice Sessions makes with max(id).
    return ReadChat("WHERE session_id = ? AND state <> 3 ORDER BY id DESC LIMIT 1", sessionId);
}

// The query must select id, sender_name, sender and text in that order, and take the chat id and a
// lower id bound as its parameters. A step error gives nullopt rather than a partial list; no rows
// gives an empty vector.
std::optional<std::vector<ChatStore::Message>> ChatStore::ReadMessages(
    const char* sql, int64_t chatId, int64_t after)
{
    Statement statement(db, sql);
    if (!statement)
        return std::nullopt;
    statement.Bind(1, chatId);
    statement.Bind(2, after);
    std::vector<Message> messages;
    int step = SQLITE_ROW;
    while ((step = statement.Step()) == SQLITE_ROW) {
        messages.push_back(Message {
            statement.Int(0), statement.Text(1), static_cast<Sender>(statement.Int(2)), statement.Text(3) });
    }
    if (step != SQLITE_DONE)
        return std::nullopt;
    return messages;
}

std::optional<std::string> ChatStore::SessionAddress(int64_t sessionId)
{
    std::lock_guard lock(mutex);
    if (!db)
        return std::nullopt;
    Statement statement(db, "SELECT address FROM sessions WHERE id = ?");
    if (!statement)
        return std::nullopt;
    statement.Bind(1, sessionId);
    if (statement.Step() != SQLITE_ROW)
        return std::nullopt;
    return statement.Text(0);
}

// A repeated call returns the stored chat as it is, whatever unclosed state it has, and ignores
// the new key. Every early return leaves the transaction uncommitted.
std::optional<ChatStore::Chat> ChatStore::Request(int64_t sessionId, int32_t key, int64_t now)
{
    std::lock_guard lock(mutex);
    if (!db)
        return std::nullopt;
    Transaction transaction(db);
    if (!transaction.Begun())
        return std::nullopt;
    if (!SessionKnown(sessionId))
        return std::nullopt;
    if (std::optional<Chat> existing = ActiveChat(sessionId))
        return existing;
    if (!Execute("INSERT INTO chats(session_id, chat_key, state, requested_at) VALUES(?,?,0,?)",
            { sessionId, key, now }))
        return std::nullopt;
    // The row id is read under the lock right after the insert, so it belongs to this insert.
    const Chat chat { sqlite3_last_insert_rowid(db), sessionId, key, State::Requested, now };
    if (!transaction.Commit())
        return std::nullopt;
    return chat;
}

std::optional<ChatStore::Chat> ChatStore::Invite(
    int64_t sessionId, int32_t key, const std::string& operatorName, const std::string& text, int64_t now)
{
    std::lock_guard lock(mutex);
    if (!db)
        return std::nullopt;
    Transaction transaction(db);
    if (!transaction.Begun())
        return std::nullopt;
    if (!SessionKnown(sessionId))
        return std::nullopt;
    std::optional<Chat> chat = ActiveChat(sessionId);
    // A chat that is already Invited or Open is refused; only a Requested chat, or no chat at all,
    // goes on.
    if (chat && chat->state != State::Requested)
        return std::nullopt;
    if (chat) {
        if (!Execute("UPDATE chats SET state = 1 WHERE id = ?", { chat->id }))
            return std::nullopt;
    } else {
        if (!Execute("INSERT INTO chats(session_id, chat_key, state, requested_at) VALUES(?,?,1,?)",
                { sessionId, key, now }))
            return std::nullopt;
        // The state set here is replaced just below, and the inserted row already holds 1.
        chat = Chat { sqlite3_last_insert_rowid(db), sessionId, key, State::Requested, now };
    }
    chat->state = State::Invited;
    // An empty text writes no message row.
    if (!text.empty()) {
        Statement insert(
            db, "INSERT INTO chat_messages(chat_id, sender, sender_name, text, sent_at) VALUES(?,0,?,?,?)");
        if (!insert)
            return std::nullopt;
        insert.Bind(1, chat->id);
        insert.Bind(2, operatorName);
        insert.Bind(3, text);
        insert.Bind(4, now);
        if (insert.Step() != SQLITE_DONE)
            return std::nullopt;
    }
    if (!transaction.Commit())
        return std::nullopt;
    return chat;
}

std::optional<ChatStore::Invitation> ChatStore::TakeInvitation(int64_t sessionId)
{
    std::lock_guard lock(mutex);
    if (!db)
        return std::nullopt;
    Transaction transaction(db);
    if (!transaction.Begun())
        return std::nullopt;
    std::optional<Chat> chat = ActiveChat(sessionId);
    if (!chat || chat->state != State::Invited)
        return std::nullopt;
    // Messages are read before they are marked, inside one transaction. The lower bound 0 admits
    // every id, because autoincrement ids start at 1.
    std::optional<std::vector<Message>> messages
        = ReadMessages("SELECT id, sender_name, sender, text FROM chat_messages "
                       "WHERE chat_id = ? AND delivered = 0 AND id > ? ORDER BY id",
            chat->id, 0);
    // The conditions run left to right, so a failed read skips both updates and a failed update
    // skips the commit.
    if (!messages || !Execute("UPDATE chats SET state = 2 WHERE id = ?", { chat->id })
        || !Execute("UPDATE chat_messages SET delivered = 1 WHERE chat_id = ?", { chat->id })
        || !transaction.Commit())
        return std::nullopt;
    chat->state = State::Open;
    return Invitation { *chat, std::move(*messages) };
}

std::optional<ChatStore::Chat> ChatStore::Find(int64_t chatId)
{
    std::lock_guard lock(mutex);
    if (!db)
        return std::nullopt;
    return ReadChat("WHERE id = ?", chatId);
}

// Neither the existence nor the state of the chat is checked, so an unknown chat number gives an
// empty vector.
std::optional<std::vector<ChatStore::Message>> ChatStore::TakeUndelivered(int64_t chatId)
{
    std::lock_guard lock(mutex);
    if (!db)
        return std::nullopt;
    Transaction transaction(db);
    if (!transaction.Begun())
        return std::nullopt;
    std::optional<std::vector<Message>> messages
        = ReadMessages("SELECT id, sender_name, sender, text FROM chat_messages "
                       "WHERE chat_id = ? AND delivered = 0 AND id > ? ORDER BY id",
            chatId, 0);
    if (!messages || !Execute("UPDATE chat_messages SET delivered = 1 WHERE chat_id = ?", { chatId })
        || !transaction.Commit())
        return std::nullopt;
    return messages;
}

std::optional<std::vector<ChatStore::Message>> ChatStore::MessagesAfter(int64_t chatId, int64_t afterId)
{
    std::lock_guard lock(mutex);
    if (!db)
        return std::nullopt;
    // Delivered and undelivered messages alike, and nothing is marked. afterId is the last id the
    // caller already has; 0 returns the whole chat.
    return ReadMessages("SELECT id, sender_name, sender, text FROM chat_messages "
                        "WHERE chat_id = ? AND id > ? ORDER BY id",
        chatId, afterId);
}

bool ChatStore::AddMessage(
    int64_t chatId, Sender sender, const std::string& senderName, const std::string& text, int64_t now)
{
    std::lock_guard lock(mutex);
    if (!db)
        return false;
    Transaction transaction(db);
    if (!transaction.Begun())
        return false;
    // The state check and the insert share one transaction under the lock, so a Requested or
    // Closed chat gains no message here.
    const std::optional<Chat> chat = ReadChat("WHERE id = ?", chatId);
    if (!chat || (chat->state != State::Invited && chat->state != State::Open))
        return false;
    Statement insert(
        db, "INSERT INTO chat_messages(chat_id, sender, sender_name, text, sent_at) VALUES(?,?,?,?,?)");
    if (!insert)
        return false;
    insert.Bind(1, chatId);
    insert.Bind(2, static_cast<int64_t>(sender));
    insert.Bind(3, senderName);
    insert.Bind(4, text);
    insert.Bind(5, now);
    return insert.Step() == SQLITE_DONE && transaction.Commit();
}

bool ChatStore::Close(int64_t chatId, int64_t now)
{
    std::lock_guard lock(mutex);
    if (!db)
        return false;
    // A single UPDATE needs no transaction. The state <> 3 condition leaves an already closed
    // chat, and its closed_at, untouched.
    if (!Execute("UPDATE chats SET state = 3, closed_at = ? WHERE id = ? AND state <> 3", { now, chatId }))
        return false;
    // sqlite3_changes counts the rows changed by that UPDATE, so zero means the id is unknown or
    // the chat was already closed.
    return sqlite3_changes(db) > 0;
}

std::optional<std::vector<ChatStore::SessionRow>> ChatStore::Sessions(int limit)
{
    std::lock_guard lock(mutex);
    if (!db)
        return std::nullopt;
    // The LEFT JOIN keeps sessions that have no unclosed chat, giving them NULL chat columns; the
    // newest sessions come first.
    Statement statement(db,
        "SELECT s.id, s.login, s.product, s.version, s.started_at, c.id, c.session_id, c.chat_key, c.state, "
        "c.requested_at FROM sessions s LEFT JOIN chats c ON c.id = "
        "(SELECT max(id) FROM chats WHERE session_id = s.id AND state <> 3) "
        "ORDER BY s.id DESC LIMIT ?");
    if (!statement)
        return std::nullopt;
    statement.Bind(1, limit);
    std::vector<SessionRow> rows;
    int step = SQLITE_ROW;
    while ((step = statement.Step()) == SQLITE_ROW) {
        SessionRow row { statement.Int(0), statement.Text(1), statement.Text(2), statement.Text(3),
            statement.Int(4), std::nullopt };
        // Checked first because sqlite3_column_int64 gives 0 for NULL, which would otherwise read
        // as a chat with id 0.
        if (sqlite3_column_type(statement.get(), 5) != SQLITE_NULL)
            row.chat = Chat { statement.Int(5), statement.Int(6), static_cast<int32_t>(statement.Int(7)),
                static_cast<State>(statement.Int(8)), statement.Int(9) };
        rows.push_back(std::move(row));
    }
    if (step != SQLITE_DONE)
        return std::nullopt;
    return rows;
}

} // namespace tickvane::server
