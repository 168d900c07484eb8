#pragma once
// What the leaderboard server accepts from a client before any record is played: board names,
// player ids, display names and the body of a score submission. Pure functions over the bytes
// that came in, so they can be table-tested and fuzzed; each refusal is a sentence for the
// client's {"error": ...}.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zs {

// "all", or a week board "week-YYYY-WW" (ISO 8601 weeks, Monday first, in UTC).
struct Board {
    std::string name;
    bool weekly = false;
    int year = 0, week = 0;
};

// The week board of the day `unixSeconds` falls on (UTC).
std::string WeekBoardName(int64_t unixSeconds);
// A well-formed board name, or nullopt. A week must exist (week 53 only in years that have one).
std::optional<Board> ParseBoard(std::string_view name);

// A player id: 128 random bits as 32 lowercase hexadecimal digits.
bool IsPlayerId(std::string_view id);

// A display name, by the game's own rule (zb::DisplayNameProblem): the reason it is refused, or an
// empty string when the name is good.
std::string NameProblem(std::string_view name);

struct Submission {
    std::string player, name, record;
};
struct SubmissionParse {
    std::optional<Submission> submission;
    std::string error;  // set when submission is empty
};
// The body of POST /v1/boards/{board}/scores: {"player": ID, "name": NAME, "record": TEXT}.
// Refuses malformed JSON, a body that is not an object, missing or non-string fields, a bad
// player id or name, and an empty record. Other fields are ignored.
SubmissionParse ParseSubmission(std::string_view body);

// The limit of GET .../top and .../around: 1..100, `fallback` when the query does not give one.
std::optional<int> ParseLimit(std::string_view text, int fallback);

}  // namespace zs
