#pragma once

#include "core/net/score_protocol.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tickvane::server {

// The high scores of every practice session that reached the results, in SQLite (WAL), beside
// the usage log's tables in the same file. Every call commits before it returns. Safe to call
// from any thread; calls are serialised. Texts are stored as given and bound as parameters.
class ScoreStore {
public:
    // Most ranked rows one answer lists; the caller's own row comes on top of them.
    static constexpr int MaxRows = 20;

    struct Submission {
        ScoreTitle title;
        bool shortSelling = false;
        double leverage = 1.0;
        std::string address;
        int64_t now = 0; // seconds since 1970 (UTC); its day is the row's date
    };

    // What one submission is answered with: its id, the people in its pool (itself included),
    // their average score over the sessions that traded, and the ranked rows.
    struct Board {
        int64_t scoreId = 0;
        int64_t people = 0;
        double averageScore = 0;
        std::vector<ServedScoreRow> rows;
    };

    ScoreStore() = default;
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    bool Open(const std::filesystem::path& file, std::string& message);

    // Stores the score and ranks it among the scores of the same instrument, start date and
    // length: a mystery session ("Random") only among mystery sessions, any other among all.
    // Sessions without trades are counted as people but have no row. nullopt when a write or
    // a read failed (nothing is then stored).
    std::optional<Board> Submit(const Submission& submission);
    // Gives the score a new alias when its instrument matches. True when a row changed.
    bool Rename(const AliasUpdate& update);

private:
    void Close();

    std::mutex mutex;
    sqlite3* db = nullptr;
    sqlite3_stmt* insertScore = nullptr;
    sqlite3_stmt* countPool = nullptr;
    sqlite3_stmt* rankPool = nullptr;
    sqlite3_stmt* renameScore = nullptr;
};

} // namespace tickvane::server
