#include "server/sqlite_support.h"

namespace tickvane::server {

bool OpenDatabase(const std::filesystem::path& file, const char* schema, sqlite3*& db, std::string& message)
{
    const auto fail = [&] {
        message = db ? sqlite3_errmsg(db) : "cannot open the database";
        sqlite3_close(db);
        db = nullptr;
        return false;
    };
    if (sqlite3_open_v2(
            file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK)
        return fail();
    sqlite3_busy_timeout(db, 5'000);
    // WAL: a commit is one append to the log. NORMAL syncs at checkpoints only, which keeps every
    // committed row across a crash of this process; only a power cut could take the last ones.
    for (const char* sql : { "PRAGMA journal_mode=WAL;", "PRAGMA synchronous=NORMAL;", schema }) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail();
    }
    return true;
}

} // namespace tickvane::server
