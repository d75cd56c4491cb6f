#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace tickvane::server {

// The server's record of usage sessions and their actions, in SQLite (WAL). Every call commits
// before it returns, so whatever the server has answered survives the process being killed.
// Safe to call from any thread; calls are serialised.
class ServiceStore {
public:
    struct Counts {
        int64_t sessions = 0;
        int64_t actions = 0;
        int64_t orphanActions = 0;
    };

    ServiceStore() = default;
    ~ServiceStore();
    ServiceStore(const ServiceStore&) = delete;
    ServiceStore& operator=(const ServiceStore&) = delete;

    // Opens or creates the database; the message says why it failed.
    bool Open(const std::filesystem::path& file, std::string& message);

    // A new session number (1, 2, …); nullopt when the write failed.
    std::optional<int64_t> StartSession(const std::string& login, const std::string& product,
        const std::string& version, int64_t valid, const std::string& address, int64_t now);
    // Stores the action under the session; an unknown session stores it as an orphan. False when
    // the write failed.
    bool LogAction(int64_t sessionId, const std::string& text, int64_t now, bool& orphan);
    std::optional<Counts> Count();

private:
    void Close();

    std::mutex mutex;
    sqlite3* db = nullptr;
    sqlite3_stmt* insertSession = nullptr;
    sqlite3_stmt* findSession = nullptr;
    sqlite3_stmt* insertAction = nullptr;
};

} // namespace tickvane::server
