#include "server/SqliteScoreStore.hpp"

#include <sqlite3.h>

#include <algorithm>

namespace zs {

namespace {

// One prepared statement, finalised on every path out.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_ok = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return m_ok; }
    Statement& Bind(int i, const std::string& s)
    {
        m_ok =
            m_ok && sqlite3_bind_text(m_stmt, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Statement& Bind(int i, int64_t v)
    {
        m_ok = m_ok && sqlite3_bind_int64(m_stmt, i, v) == SQLITE_OK;
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE, or an error code.
    int Step() { return m_ok ? sqlite3_step(m_stmt) : SQLITE_MISUSE; }
    int64_t Int(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string Text(int column) const
    {
        const unsigned char* t = sqlite3_column_text(m_stmt, column);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)))
                 : std::string();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    bool m_ok = false;
};

bool Exec(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

sqlite3* Open(const std::string& path, int flags, std::string& error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    // A reader meeting the writer's commit waits for it rather than failing.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// Competition ranks down a list in board order whose first entry has rank `first`.
void Rank(std::vector<RankedEntry>& entries, int64_t first, int64_t firstPosition)
{
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].rank = i == 0                                     ? first
                          : entries[i].score == entries[i - 1].score ? entries[i - 1].rank
                                                                     : firstPosition + static_cast<int64_t>(i) + 1;
}

constexpr const char* SCHEMA = R"(
CREATE TABLE IF NOT EXISTS scores(
  board TEXT NOT NULL, player TEXT NOT NULL, name TEXT NOT NULL,
  score INTEGER NOT NULL, at INTEGER NOT NULL, record TEXT NOT NULL,
  PRIMARY KEY(board, player)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS scores_order ON scores(board, score DESC, at, player);
)";

// The board's order: best first, then the earlier, then by player so that it is total.
constexpr const char* LIST_SQL =
    "SELECT name, score FROM scores WHERE board = ?1 ORDER BY score DESC, at, player LIMIT ?2 OFFSET ?3";

}  // namespace

SqliteScoreStore::SqliteScoreStore(const std::string& path)
{
    sqlite3* db = Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_error);
    if (!db) return;
    // FULL: the log is synced at every commit, so an acknowledged score is on disk.
    if (!Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", m_error) || !Exec(db, SCHEMA, m_error)) {
        sqlite3_close(db);
        return;
    }
    m_read = Open(path, SQLITE_OPEN_READONLY, m_error);
    if (!m_read) {
        sqlite3_close(db);
        return;
    }
    m_write = db;
}

SqliteScoreStore::~SqliteScoreStore()
{
    sqlite3_close(m_read);
    sqlite3_close(m_write);
}

SubmitResult SqliteScoreStore::Submit(const std::string& board, const std::string& player, const std::string& name,
                                      int64_t score, const std::string& record, int64_t unixSeconds)
{
    SubmitResult r;
    std::lock_guard lock(m_writeMutex);
    if (!m_write) {
        r.error = m_error;
        return r;
    }
    std::string error;
    if (!Exec(m_write, "BEGIN IMMEDIATE", error)) {
        r.error = error;
        return r;
    }
    auto fail = [&](const char* what) {
        r.error = std::string(what) + ": " + sqlite3_errmsg(m_write);
        Exec(m_write, "ROLLBACK", error);
        return r;
    };
    {
        // The name is the latest given; score, time and record only move with a better game.
        Statement upsert(m_write,
                         "INSERT INTO scores(board, player, name, score, at, record) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
                         "ON CONFLICT(board, player) DO UPDATE SET name = excluded.name, "
                         "at = CASE WHEN excluded.score > score THEN excluded.at ELSE at END, "
                         "record = CASE WHEN excluded.score > score THEN excluded.record ELSE record END, "
                         "score = MAX(score, excluded.score)");
        upsert.Bind(1, board).Bind(2, player).Bind(3, name).Bind(4, score).Bind(5, unixSeconds).Bind(6, record);
        if (upsert.Step() != SQLITE_DONE) return fail("cannot keep the score");
    }
    {
        Statement best(m_write,
                       "SELECT s.score, (SELECT COUNT(*) FROM scores o WHERE o.board = s.board AND o.score > s.score) "
                       "FROM scores s WHERE s.board = ?1 AND s.player = ?2");
        best.Bind(1, board).Bind(2, player);
        if (best.Step() != SQLITE_ROW) return fail("cannot read the score back");
        r.best = best.Int(0);
        r.rank = best.Int(1) + 1;
    }
    if (!Exec(m_write, "COMMIT", error)) {
        r.error = error;
        Exec(m_write, "ROLLBACK", error);
        return r;
    }
    r.stored = true;
    return r;
}

std::optional<std::vector<RankedEntry>> SqliteScoreStore::Top(const std::string& board, int limit)
{
    std::lock_guard lock(m_readMutex);
    if (!m_read) return std::nullopt;
    Statement list(m_read, LIST_SQL);
    list.Bind(1, board).Bind(2, int64_t{limit}).Bind(3, int64_t{0});
    std::vector<RankedEntry> entries;
    int rc = 0;
    while ((rc = list.Step()) == SQLITE_ROW) entries.push_back({0, list.Text(0), list.Int(1)});
    if (rc != SQLITE_DONE) return std::nullopt;
    Rank(entries, 1, 0);
    return entries;
}

std::optional<std::vector<RankedEntry>> SqliteScoreStore::Around(const std::string& board, const std::string& player,
                                                                 int limit, int& self)
{
    std::lock_guard lock(m_readMutex);
    self = -1;
    if (!m_read) return std::nullopt;
    // Everything is read in one transaction, so the position and the list agree.
    std::string error;
    if (!Exec(m_read, "BEGIN", error)) return std::nullopt;
    struct EndRead {
        sqlite3* db;
        ~EndRead()
        {
            std::string ignored;
            Exec(db, "COMMIT", ignored);
        }
    } endRead{m_read};

    Statement where(m_read, "SELECT (SELECT COUNT(*) FROM scores o WHERE o.board = s.board AND (o.score > s.score OR "
                            "(o.score = s.score AND (o.at < s.at OR (o.at = s.at AND o.player < s.player))))), "
                            "(SELECT COUNT(*) FROM scores o WHERE o.board = s.board) "
                            "FROM scores s WHERE s.board = ?1 AND s.player = ?2");
    where.Bind(1, board).Bind(2, player);
    const int rc = where.Step();
    if (rc == SQLITE_DONE) return std::vector<RankedEntry>{};
    if (rc != SQLITE_ROW) return std::nullopt;
    const int64_t position = where.Int(0), total = where.Int(1);
    int64_t offset = std::max<int64_t>(0, position - (limit - 1) / 2);
    offset = std::max<int64_t>(0, std::min(offset, total - limit));

    Statement list(m_read, LIST_SQL);
    list.Bind(1, board).Bind(2, int64_t{limit}).Bind(3, offset);
    std::vector<RankedEntry> entries;
    int step = 0;
    while ((step = list.Step()) == SQLITE_ROW) entries.push_back({0, list.Text(0), list.Int(1)});
    if (step != SQLITE_DONE) return std::nullopt;
    if (entries.empty()) return entries;
    Statement above(m_read, "SELECT COUNT(*) FROM scores WHERE board = ?1 AND score > ?2");
    above.Bind(1, board).Bind(2, entries.front().score);
    if (above.Step() != SQLITE_ROW) return std::nullopt;
    Rank(entries, above.Int(0) + 1, offset);
    self = static_cast<int>(position - offset);
    return entries;
}

bool SqliteScoreStore::Healthy()
{
    std::lock_guard lock(m_readMutex);
    if (!m_read) return false;
    Statement probe(m_read, "SELECT COUNT(*) FROM scores");
    return probe.Step() == SQLITE_ROW;
}

}  // namespace zs
