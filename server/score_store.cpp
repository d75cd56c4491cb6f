/*
 * Keeps the high scores in one SQLite table; Open prepares four statements once and every later
 * call reuses them under one mutex. Submit inserts the score, counts and averages its pool, then
 * reads the pool's best rows, all in one transaction that is committed only when every step
 * succeeded. Close finalises the statements and the connection; Open calls it before opening and
 * after any failure, and the destructor calls it last.
 */
#include "server/score_store.h"

#include "core/util/format.h"
#include "server/sqlite_support.h"

#include <ctime>
#include <sqlite3.h>

namespace tickvane::server {

namespace {

constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS scores (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    instrument TEXT NOT NULL,
    start_date TEXT NOT NULL,
    months INTEGER NOT NULL,
    gain REAL NOT NULL,
    trades INTEGER NOT NULL,
    installation TEXT NOT NULL,
    alias TEXT NOT NULL,
    extra REAL NOT NULL,
    kind TEXT NOT NULL,
    buy_hold REAL NOT NULL,
    short_selling INTEGER NOT NULL,
    leverage REAL NOT NULL,
    address TEXT NOT NULL,
    scored_on TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
-- One list, best first: the ranking walks the index and stops after the first rows.
CREATE INDEX IF NOT EXISTS scores_ranked ON scores(instrument, start_date, months, gain DESC, id);
)sql";

// The pool a score is ranked in: ?4 = 1 keeps only mystery sessions.
constexpr const char* PoolCondition
    = " FROM scores WHERE instrument = ?1 AND start_date = ?2 AND months = ?3 AND (?4 = 0 OR kind = 'Random')";

// gmtime_r gives the UTC calendar day, so a row's scored_on is the same on every host regardless
// of its time zone.
std::string UtcDay(int64_t now)
{
    const auto seconds = static_cast<std::time_t>(now);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    return Format("%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
}

// Fills the four parameters of PoolCondition; ?4 is 1 only for a Random session, which restricts
// its pool to Random rows.
void BindPool(sqlite3_stmt* statement, const ScoreTitle& title)
{
    BindText(statement, 1, title.instrument);
    BindText(statement, 2, title.startDate);
    sqlite3_bind_int(statement, 3, title.months);
    sqlite3_bind_int(statement, 4, title.kind == ScoreKind::Random ? 1 : 0);
}

} // namespace

ScoreStore::~ScoreStore()
{
    Close();
}

void ScoreStore::Close()
{
    // Each pointer is reset after finalising, so a second Close, as after a failed Open and then
    // the destructor, finalises nothing twice.
    for (sqlite3_stmt** statement : { &insertScore, &countPool, &rankPool, &renameScore }) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db)
        sqlite3_close(db);
    db = nullptr;
}

bool ScoreStore::Open(const std::filesystem::path& file, std::string& message)
{
    std::lock_guard lock(mutex);
    // Closing first lets a repeated Open replace the earlier connection instead of leaking it.
    Close();
    if (!OpenDatabase(file, Schema, db, message)) {
        Close();
        return false;
    }
    const auto prepare = [&](const std::string& sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v2(db, sql.c_str(), -1, statement, nullptr) == SQLITE_OK;
    };
    if (!prepare("INSERT INTO scores(instrument, start_date, months, gain, trades, installation, alias, extra, "
                 "kind, buy_hold, short_selling, leverage, address, scored_on, created_at) "
                 "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            &insertScore)
        || !prepare(std::string("SELECT count(*), avg(CASE WHEN trades > 0 THEN gain END)") + PoolCondition,
            &countPool)
        || !prepare(std::string("SELECT id, scored_on, alias, gain") + PoolCondition
                + " AND trades > 0 ORDER BY gain DESC, id ASC LIMIT ?5",
            &rankPool)
        || !prepare("UPDATE scores SET alias = ?1 WHERE id = ?2 AND instrument = ?3", &renameScore)) {
        // Read before Close, while the connection that failed to prepare still exists.
        message = sqlite3_errmsg(db);
        Close();
        return false;
    }
    return true;
}

std::optional<ScoreStore::Board> ScoreStore::Submit(const Submission& submission)
{
    std::lock_guard lock(mutex);
    if (!db)
        return std::nullopt;
    // Every early return below leaves this transaction uncommitted, so a half-finished submission
    // is not kept.
    Transaction transaction(db);
    if (!transaction.Begun())
        return std::nullopt;
    const ScoreTitle& title = submission.title;
    Board board;
    {
        StatementUse use { insertScore };
        BindText(insertScore, 1, title.instrument);
        BindText(insertScore, 2, title.startDate);
        sqlite3_bind_int(insertScore, 3, title.months);
        sqlite3_bind_double(insertScore, 4, title.gainPercent);
        sqlite3_bind_int(insertScore, 5, title.trades);
        BindText(insertScore, 6, title.installation);
        BindText(insertScore, 7, title.alias);
        sqlite3_bind_double(insertScore, 8, title.extra);
        BindText(insertScore, 9, ScoreKindText(title.kind));
        sqlite3_bind_double(insertScore, 10, title.buyHoldPercent);
        sqlite3_bind_int(insertScore, 11, submission.shortSelling ? 1 : 0);
        sqlite3_bind_double(insertScore, 12, submission.leverage);
        BindText(insertScore, 13, submission.address);
        BindText(insertScore, 14, UtcDay(submission.now));
        sqlite3_bind_int64(insertScore, 15, submission.now);
        if (sqlite3_step(insertScore) != SQLITE_DONE)
            return std::nullopt;
        // Read right after the insert, before the other statements run on this connection.
        board.scoreId = sqlite3_last_insert_rowid(db);
    }
    {
        StatementUse use { countPool };
        BindPool(countPool, title);
        if (sqlite3_step(countPool) != SQLITE_ROW)
            return std::nullopt;
        board.people = sqlite3_column_int64(countPool, 0);
        board.averageScore = sqlite3_column_double(countPool, 1); // NULL (nobody traded) reads as 0
    }
    bool ownRowListed = false;
    {
        StatementUse use { rankPool };
        BindPool(rankPool, title);
        // ?5 caps the ranked rows at MaxRows.
        sqlite3_bind_int(rankPool, 5, MaxRows);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(rankPool)) == SQLITE_ROW) {
            // Marks the caller's own row by the id just inserted; ties in gain are ordered by id,
            // so an earlier equal score ranks above it.
            const bool isYou = sqlite3_column_int64(rankPool, 0) == board.scoreId;
            ownRowListed = ownRowListed || isYou;
            board.rows.push_back(ServedScoreRow { ColumnText(rankPool, 1), ColumnText(rankPool, 2),
                sqlite3_column_double(rankPool, 3), isYou });
        }
        if (step != SQLITE_DONE)
            return std::nullopt;
    }
    // A trading session outside the top MaxRows is appended last, so rows can hold MaxRows + 1
    // entries; a session without trades gets no row, matching the "trades > 0" filter of rankPool.
    if (!ownRowListed && title.trades > 0)
        board.rows.push_back(ServedScoreRow { UtcDay(submission.now), title.alias, title.gainPercent, true });
    if (!transaction.Commit())
        return std::nullopt;
    return board;
}

bool ScoreStore::Rename(const AliasUpdate& update)
{
    std::lock_guard lock(mutex);
    if (!db)
        return false;
    StatementUse use { renameScore };
    BindText(renameScore, 1, update.alias);
    sqlite3_bind_int64(renameScore, 2, update.scoreId);
    BindText(renameScore, 3, update.instrument);
    // Both the id and the instrument must match; a wrong instrument for an existing id changes
    // nothing and returns false.
    return sqlite3_step(renameScore) == SQLITE_DONE && sqlite3_changes(db) > 0;
}

} // namespace tickvane::server
