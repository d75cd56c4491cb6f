/*
 * Keeps usage sessions and the actions logged under them in a SQLite database, with one mutex
 * serialising every call. Open runs the schema through OpenDatabase and prepares three statements
 * that live as long as the connection. StartSession and LogAction reuse those statements, while
 * Count prepares its own each time. All three return nullopt or false until Open has succeeded.
 * Close finalizes the statements and then the connection; Open and the destructor both go through
 * it.
 */
#include "server/service_store.h"

#include "server/sqlite_support.h"

#include <sqlite3.h>

namespace tickvane::server {

namespace {

// session_id is not a foreign key, so an action may name a session that does not exist; the orphan
// column records whether that was so when the action was written.
constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS sessions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    login TEXT NOT NULL,
    product TEXT NOT NULL,
    version TEXT NOT NULL,
    valid INTEGER NOT NULL,
    address TEXT NOT NULL,
    started_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS actions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id INTEGER NOT NULL,
    orphan INTEGER NOT NULL,
    text TEXT NOT NULL,
    logged_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS actions_by_session ON actions(session_id);
)sql";

} // namespace

ServiceStore::~ServiceStore()
{
    Close();
}

// Finalizing a null statement does nothing, so Close also works on a half-opened store. The
// statements are finalized before sqlite3_close, which fails while prepared statements remain.
void ServiceStore::Close()
{
    sqlite3_finalize(insertSession);
    sqlite3_finalize(findSession);
    sqlite3_finalize(insertAction);
    insertSession = findSession = insertAction = nullptr;
    if (db)
        sqlite3_close(db);
    db = nullptr;
}

bool ServiceStore::Open(const std::filesystem::path& file, std::string& message)
{
    std::lock_guard lock(mutex);
    // Closing first makes a second Open replace the earlier connection instead of leaking it.
    Close();
    if (!OpenDatabase(file, Schema, db, message)) {
        Close();
        return false;
    }
    const auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v2(db, sql, -1, statement, nullptr) == SQLITE_OK;
    };
    // If any prepare fails, the message comes from SQLite and everything is closed, so the store
    // is never left with only some statements ready.
    if (!prepare(
            "INSERT INTO sessions(login, product, version, valid, address, started_at) VALUES(?,?,?,?,?,?)",
            &insertSession)
        || !prepare("SELECT 1 FROM sessions WHERE id = ?", &findSession)
        || !prepare(
            "INSERT INTO actions(session_id, orphan, text, logged_at) VALUES(?,?,?,?)", &insertAction)) {
        message = sqlite3_errmsg(db);
        Close();
        return false;
    }
    return true;
}

std::optional<int64_t> ServiceStore::StartSession(const std::string& login, const std::string& product,
    const std::string& version, int64_t valid, const std::string& address, int64_t now)
{
    std::lock_guard lock(mutex);
    if (!db)
        return std::nullopt;
    // StatementUse resets and unbinds the statement on every return, including the failed step, so
    // the next call starts clean.
    StatementUse use { insertSession };
    BindText(insertSession, 1, login);
    BindText(insertSession, 2, product);
    BindText(insertSession, 3, version);
    sqlite3_bind_int64(insertSession, 4, valid);
    BindText(insertSession, 5, address);
    sqlite3_bind_int64(insertSession, 6, now);
    if (sqlite3_step(insertSession) != SQLITE_DONE)
        return std::nullopt;
    // The mutex is held, so no other insert on this connection can come between the step and
    // reading the new rowid.
    return sqlite3_last_insert_rowid(db);
}

bool ServiceStore::LogAction(int64_t sessionId, const std::string& text, int64_t now, bool& orphan)
{
    std::lock_guard lock(mutex);
    if (!db)
        return false;
    {
        // The braces end this StatementUse, resetting findSession before insertAction runs.
        StatementUse use { findSession };
        sqlite3_bind_int64(findSession, 1, sessionId);
        // An id with no row, such as 0, still gets its action stored, flagged as an orphan; orphan
        // is set even if the insert below then fails.
        orphan = sqlite3_step(findSession) != SQLITE_ROW;
    }
    StatementUse use { insertAction };
    sqlite3_bind_int64(insertAction, 1, sessionId);
    sqlite3_bind_int(insertAction, 2, orphan ? 1 : 0);
    BindText(insertAction, 3, text);
    sqlite3_bind_int64(insertAction, 4, now);
    return sqlite3_step(insertAction) == SQLITE_DONE;
}

std::optional<ServiceStore::Counts> ServiceStore::Count()
{
    std::lock_guard lock(mutex);
    if (!db)
        return std::nullopt;
    sqlite3_stmt* statement = nullptr;
    // All three counts come from one statement, so they are read from the same snapshot.
    if (sqlite3_prepare_v2(db,
            "SELECT (SELECT count(*) FROM sessions), (SELECT count(*) FROM actions), "
            "(SELECT count(*) FROM actions WHERE orphan = 1)",
            -1, &statement, nullptr)
        != SQLITE_OK)
        return std::nullopt;
    std::optional<Counts> counts;
    if (sqlite3_step(statement) == SQLITE_ROW)
        counts = Counts { sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1),
            sqlite3_column_int64(statement, 2) };
    sqlite3_finalize(statement);
    return counts;
}

} // namespace tickvane::server
