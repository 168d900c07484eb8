#pragma once
// Scores in one SQLite file, in write-ahead-log mode with a full sync at every commit: Submit
// returns only after its transaction is on disk, so a score answered "verified" survives a kill
// of the server at any moment, and the file stays readable (SQLite recovers the log on open).
//
//   scores(board, player, name, score, at, record)  one row per player and board, the best kept
#include <mutex>
#include <string>

#include "server/ScoreStore.hpp"

struct sqlite3;

namespace zs {

class SqliteScoreStore final : public ScoreStore {
public:
    // Opens (or makes) the file; ok() tells whether it could, error() why not.
    explicit SqliteScoreStore(const std::string& path);
    ~SqliteScoreStore() override;
    SqliteScoreStore(const SqliteScoreStore&) = delete;
    SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

    bool ok() const { return m_write != nullptr; }
    const std::string& error() const { return m_error; }

    SubmitResult Submit(const std::string& board, const std::string& player, const std::string& name, int64_t score,
                        const std::string& record, int64_t unixSeconds) override;
    std::optional<std::vector<RankedEntry>> Top(const std::string& board, int limit) override;
    std::optional<std::vector<RankedEntry>> Around(const std::string& board, const std::string& player, int limit,
                                                   int& self) override;
    bool Healthy() override;

private:
    // Writes go through one connection; reads through another, which the log lets run beside them.
    sqlite3* m_write = nullptr;
    sqlite3* m_read = nullptr;
    std::mutex m_writeMutex, m_readMutex;
    std::string m_error;
};

}  // namespace zs
