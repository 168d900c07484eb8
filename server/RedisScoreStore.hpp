#pragma once
// Scores in Redis, each board in one hash slot so that a board's keys can be changed together
// (one script) on a Redis Cluster too:
//
//   zimbal:{BOARD}:best     sorted set: player -> score * 2^33 + (2^33 - 1 - seconds), so that
//                           equal scores order by the earlier one and ZADD GT keeps the best
//   zimbal:{BOARD}:names    hash: player -> the name last given
//   zimbal:{BOARD}:records  hash: player -> the record of their best game
//
// Durable as the Redis it talks to: run it with appendonly yes and appendfsync always, so that a
// write is on disk before Redis answers it, and so before the server answers "verified".
#include "server/RedisClient.hpp"
#include "server/ScoreStore.hpp"

namespace zs {

class RedisScoreStore final : public ScoreStore {
public:
    explicit RedisScoreStore(RedisPool& pool) : m_pool(pool) {}

    SubmitResult Submit(const std::string& board, const std::string& player, const std::string& name, int64_t score,
                        const std::string& record, int64_t unixSeconds) override;
    std::optional<std::vector<RankedEntry>> Top(const std::string& board, int limit) override;
    std::optional<std::vector<RankedEntry>> Around(const std::string& board, const std::string& player, int limit,
                                                   int& self) override;
    bool Healthy() override;

    static std::string Key(const std::string& board, const char* what) { return "zimbal:{" + board + "}:" + what; }

private:
    RedisPool& m_pool;
};

}  // namespace zs
