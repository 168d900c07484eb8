#pragma once
// The compact record of one game: the seed its rows were drawn from, the coins and best score it
// started with, and what the player did (each shot's aim, the speed changes, recalls, the
// continue), with the result it ended with. The rows and the physics are deterministic, so this
// is enough to play the game again to the same score, coins and field.
//
// Text, one item a line, ending in a check over everything before it:
//   zimbal-replay 1
//   rules 2
//   seed 1234
//   start coins 10 best 7
//   shot -0x1.4p+5            aim in degrees, exact (hexadecimal float)
//   speed 37 2                time scale 2 from fixed step 37 of the volley (-1: between volleys)
//   recall 312                the volley came home at its fixed step 312
//   continue                  a continue after the game over
//   reseed 99                 the game was resumed here; its rows go on from this seed
//   result turns 12 score 11 best 14 balls 9 coins 13 field 0123456789abcdef
//   check 0123456789abcdef
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ShotRecord {
    static constexpr int FORMAT = 1;
    // The rules the record was played under: whenever the physics, the row maker or the aim's
    // trigonometry change what a shot does, this changes, and older records are refused rather
    // than played wrong. 2: the aim's sine, cosine and arctangent are the game's own.
    static constexpr const char* RULES = "2";

    // What a game under these rules can do, which every record read is checked against: the aim
    // stays within 75 degrees of straight up, the speed button offers x1, x2 and x3, the recall is
    // offered 5 s after the volley's first ball left (fixed step 255 of the volley, at the
    // engine's 50 steps a second), once a volley, one continue a game. A row holds at most one
    // coin and one add item, so a game's coins and balls grow by at most one a row.
    static constexpr float MAX_AIM_DEGREES = 75.0f;
    static constexpr float SPEEDS[] = {1.0f, 2.0f, 3.0f};
    static constexpr int32_t FIRST_RECALL_STEP = 255;
    static constexpr int32_t MAX_BALLS = 1000;

    struct Event {
        enum class Kind { Shot, Speed, Recall, Continue, Reseed };
        Kind kind = Kind::Shot;
        float angle = 0;    // Shot
        int32_t step = -1;  // Speed, Recall
        float scale = 1;    // Speed
        uint64_t seed = 0;  // Reseed
        bool operator==(const Event&) const = default;
    };
    struct Result {
        int32_t turns = 0, score = 0, best = 0, balls = 0, coins = 0;
        uint64_t field = 0;  // fingerprint of the field after the last row was made
        bool operator==(const Result&) const = default;
    };

    std::string rules = RULES;
    uint64_t seed = 0;
    int32_t startCoins = 0, startBest = 0;
    std::vector<Event> events;
    std::optional<Result> result;  // set once the game has ended

    int32_t Shots() const;
    std::string ToText() const;
    // Refuses (nullopt with a one-line reason) a text that is not a record, is damaged or edited
    // (its check does not match), comes from another version of the format or of the rules, or
    // holds what no game under these rules can do (see above). A record without a result (the
    // game in progress) is read; one to play again must have it.
    static std::optional<ShotRecord> FromText(std::string_view text, std::string& error);
    // "turns=12 score=11 best=14 balls=9 coins=13", the player program's line.
    static std::string Line(const Result& r);
    static uint64_t Check(std::string_view text);
};
