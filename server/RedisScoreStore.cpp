#include "server/RedisScoreStore.hpp"

namespace zs {

namespace {

// The sorted set's score packs the game's score over the time it was set; see the header.
constexpr const char* SUBMIT = R"(
local shift = 8589934592
local packed = tonumber(ARGV[3]) * shift + (shift - 1 - tonumber(ARGV[4]))
local changed = redis.call('ZADD', KEYS[1], 'GT', 'CH', packed, ARGV[1])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2])
if changed == 1 then redis.call('HSET', KEYS[3], ARGV[1], ARGV[5]) end
local best = math.floor(tonumber(redis.call('ZSCORE', KEYS[1], ARGV[1])) / shift)
return {best, redis.call('ZCOUNT', KEYS[1], (best + 1) * shift, '+inf') + 1}
)";

// Returns {first rank, player's index or -1, offset, name, score, name, score...} for `limit`
// entries from the top, or (ARGV[2] a player) around that player's place.
constexpr const char* LIST = R"(
local shift = 8589934592
local limit = tonumber(ARGV[1])
local offset, self = 0, -1
if ARGV[2] ~= '' then
  local pos = redis.call('ZREVRANK', KEYS[1], ARGV[2])
  if not pos then return {0, -1, 0} end
  local total = redis.call('ZCARD', KEYS[1])
  offset = math.max(0, math.min(pos - math.floor((limit - 1) / 2), total - limit))
  self = pos - offset
end
local ids = redis.call('ZREVRANGE', KEYS[1], offset, offset + limit - 1, 'WITHSCORES')
if #ids == 0 then return {0, self, offset} end
local first = math.floor(tonumber(ids[2]) / shift)
local out = {redis.call('ZCOUNT', KEYS[1], (first + 1) * shift, '+inf') + 1, self, offset}
for i = 1, #ids, 2 do
  out[#out + 1] = redis.call('HGET', KEYS[2], ids[i]) or ''
  out[#out + 1] = math.floor(tonumber(ids[i + 1]) / shift)
end
return out
)";

std::optional<std::vector<RankedEntry>> Entries(const RedisReply& r, int& self)
{
    if (r.type != RedisReply::Type::ARRAY || r.elements.size() < 3 || (r.elements.size() - 3) % 2 != 0)
        return std::nullopt;
    self = static_cast<int>(r.elements[1].integer);
    const int64_t offset = r.elements[2].integer;
    std::vector<RankedEntry> entries;
    for (size_t i = 3; i + 1 < r.elements.size(); i += 2)
        entries.push_back({0, r.elements[i].str, r.elements[i + 1].integer});
    // Competition ranks, as the SQLite store gives them: a tie shares the rank above it, the
    // next score takes its place on the board.
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].rank = i == 0                                     ? r.elements[0].integer
                          : entries[i].score == entries[i - 1].score ? entries[i - 1].rank
                                                                     : offset + static_cast<int64_t>(i) + 1;
    return entries;
}

}  // namespace

SubmitResult RedisScoreStore::Submit(const std::string& board, const std::string& player, const std::string& name,
                                     int64_t score, const std::string& record, int64_t unixSeconds)
{
    SubmitResult result;
    auto redis = m_pool.Take();
    const RedisReply r =
        redis->Command({"EVAL", SUBMIT, "3", Key(board, "best"), Key(board, "names"), Key(board, "records"), player,
                        name, std::to_string(score), std::to_string(unixSeconds), record},
                       3);
    if (r.type != RedisReply::Type::ARRAY || r.elements.size() != 2) {
        result.error = r.str.empty() ? "Redis answered something else" : r.str;
        return result;
    }
    result.stored = true;
    result.best = r.elements[0].integer;
    result.rank = r.elements[1].integer;
    return result;
}

std::optional<std::vector<RankedEntry>> RedisScoreStore::Top(const std::string& board, int limit)
{
    auto redis = m_pool.Take();
    int self = -1;
    return Entries(
        redis->Command({"EVAL", LIST, "2", Key(board, "best"), Key(board, "names"), std::to_string(limit), ""}, 3),
        self);
}

std::optional<std::vector<RankedEntry>> RedisScoreStore::Around(const std::string& board, const std::string& player,
                                                                int limit, int& self)
{
    auto redis = m_pool.Take();
    return Entries(
        redis->Command({"EVAL", LIST, "2", Key(board, "best"), Key(board, "names"), std::to_string(limit), player}, 3),
        self);
}

bool RedisScoreStore::Healthy()
{
    auto redis = m_pool.Take();
    const RedisReply r = redis->Command({"PING"}, -1);
    return r.type == RedisReply::Type::STATUS && r.str == "PONG";
}

}  // namespace zs
