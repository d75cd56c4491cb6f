#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace tickvane::server {

// Resets a prepared statement when the scope ends, whatever path it leaves by.
struct StatementUse {
    sqlite3_stmt* statement;
    ~StatementUse()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

inline void BindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Opens or creates the database in WAL mode and runs `schema`; on failure `db` is closed and
// null and `message` says why.
bool OpenDatabase(const std::filesystem::path& file, const char* schema, sqlite3*& db, std::string& message);

} // namespace tickvane::server
