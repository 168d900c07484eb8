#pragma once
// Where verified scores live: each player's best per board, with the record that proves it.
// Ranks are competition ranks (equal scores share a rank; the next one skips), and among equal
// scores the earlier one is listed first. A store answers Submit only once the score is durable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zs {

struct RankedEntry {
    int64_t rank = 0;
    std::string name;
    int64_t score = 0;
    bool operator==(const RankedEntry&) const = default;
};

struct SubmitResult {
    bool stored = false;  // false: the store failed (error says why); nothing was acknowledged
    int64_t best = 0;     // the player's best on the board after this game
    int64_t rank = 0;     // the rank of that best
    std::string error;
};

class ScoreStore {
public:
    virtual ~ScoreStore() = default;
    // Keeps `score` as the player's best on `board` when it beats the one kept (the name shown
    // is always the latest one given), durably, before returning.
    virtual SubmitResult Submit(const std::string& board, const std::string& player, const std::string& name,
                                int64_t score, const std::string& record, int64_t unixSeconds) = 0;
    // The best `limit` entries; nullopt when the store cannot be read.
    virtual std::optional<std::vector<RankedEntry>> Top(const std::string& board, int limit) = 0;
    // Up to `limit` entries around the player's own (theirs included, in the middle where the board
    // allows); an empty list when the player has no score there; nullopt when the store fails.
    // `self` is set to the index of the player's entry in the list.
    virtual std::optional<std::vector<RankedEntry>> Around(const std::string& board, const std::string& player,
                                                           int limit, int& self) = 0;
    virtual bool Healthy() = 0;
};

}  // namespace zs
