#include "server/service_store.h"

#include <sqlite3.h>

namespace tickvane::server {

namespace {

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

// Resets a prepared statement when the scope ends, whatever path it leaves by.
struct StatementUse {
    sqlite3_stmt* statement;
    ~StatementUse()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

void BindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

} // namespace

ServiceStore::~ServiceStore()
{
    Close();
}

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

bool ServiceStore::Execute(const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool ServiceStore::Open(const std::filesystem::path& file, std::string& message)
{
    std::lock_guard lock(mutex);
    Close();
    if (sqlite3_open_v2(
            file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        message = db ? sqlite3_errmsg(db) : "cannot open the database";
        Close();
        return false;
    }
    sqlite3_busy_timeout(db, 5'000);
    // WAL: a commit is one append to the log. NORMAL syncs at checkpoints only, which keeps every
    // committed row across a crash of this process; only a power cut could take the last ones.
    if (!Execute("PRAGMA journal_mode=WAL;") || !Execute("PRAGMA synchronous=NORMAL;") || !Execute(Schema)) {
        message = sqlite3_errmsg(db);
        Close();
        return false;
    }
    const auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v2(db, sql, -1, statement, nullptr) == SQLITE_OK;
    };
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
    StatementUse use { insertSession };
    BindText(insertSession, 1, login);
    BindText(insertSession, 2, product);
    BindText(insertSession, 3, version);
    sqlite3_bind_int64(insertSession, 4, valid);
    BindText(insertSession, 5, address);
    sqlite3_bind_int64(insertSession, 6, now);
    if (sqlite3_step(insertSession) != SQLITE_DONE)
        return std::nullopt;
    return sqlite3_last_insert_rowid(db);
}

bool ServiceStore::LogAction(int64_t sessionId, const std::string& text, int64_t now, bool& orphan)
{
    std::lock_guard lock(mutex);
    if (!db)
        return false;
    {
        StatementUse use { findSession };
        sqlite3_bind_int64(findSession, 1, sessionId);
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
