#pragma once

#include <sqlite3.h>

#include <cstddef>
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

// A text column of the current row; empty for NULL.
inline std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db)
        : db(db)
        , begun(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
    {
    }
    ~Transaction()
    {
        if (begun && !committed)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool Begun() const { return begun; }
    bool Commit()
    {
        committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        return committed;
    }

private:
    sqlite3* db;
    bool begun;
    bool committed = false;
};

// Opens or creates the database in WAL mode and runs `schema`; on failure `db` is closed and
// null and `message` says why.
bool OpenDatabase(const std::filesystem::path& file, const char* schema, sqlite3*& db, std::string& message);

} // namespace tickvane::server
