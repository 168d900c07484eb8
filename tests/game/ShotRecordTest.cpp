// The game record's text: every kind of event reads back as written, and a record re-signed after
// an edit (its check is a plain digest, anyone can make it) is still refused when it asks for what
// no game under these rules can do, with the line and the reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/game/ShotRecord.hpp"

namespace {

// Seed 7, started with 5 coins and a best of 3; three turns, with a speed change and a recall in
// the first volley, a continue after the second, a resumed game before the third.
ShotRecord Sample()
{
    using Kind = ShotRecord::Event::Kind;
    ShotRecord r;
    r.seed = 7;
    r.startCoins = 5;
    r.startBest = 3;
    ShotRecord::Event shot;
    shot.angle = 10;
    r.events.push_back(shot);
    r.events.push_back({Kind::Speed, 0, 30, 2});
    r.events.push_back({Kind::Recall, 0, 300});
    r.events.push_back({Kind::Speed, 0, -1, 1});
    shot.angle = -20.5f;
    r.events.push_back(shot);
    r.events.push_back({Kind::Continue});
    r.events.push_back({Kind::Reseed, 0, -1, 1, 9});
    shot.angle = 0;
    r.events.push_back(shot);
    r.result = ShotRecord::Result{3, 3, 3, 2, 6, 0xfedcba9876543210ull};
    return r;
}

// The record's body with `from` replaced by `to`, signed again as the game signs it.
std::string Resigned(const std::string& from, const std::string& to)
{
    const std::string text = Sample().ToText();
    std::string body = text.substr(0, text.rfind("check "));
    const size_t at = body.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) body.replace(at, from.size(), to);
    char check[17];
    std::snprintf(check, sizeof check, "%016llx", static_cast<unsigned long long>(ShotRecord::Check(body)));
    return body + "check " + check + "\n";
}

}  // namespace

TEST(ShotRecord, EveryEventReadsBackAsWritten)
{
    const ShotRecord r = Sample();
    std::string error;
    const auto back = ShotRecord::FromText(r.ToText(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->rules, ShotRecord::RULES);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->startCoins, r.startCoins);
    EXPECT_EQ(back->startBest, r.startBest);
    EXPECT_EQ(back->events, r.events);
    EXPECT_EQ(back->result, r.result);
    // The game in progress is kept without a result.
    ShotRecord open = r;
    open.result.reset();
    EXPECT_TRUE(ShotRecord::FromText(open.ToText(), error)) << error;
}

TEST(ShotRecord, ReSignedRecordsOfWhatNoGameCanDoAreRefused)
{
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // empty: read
    };
    const std::string recall = "recall 300\n", fast = "speed 30 1p+1\n", result = "result turns 3 score 3 best 3";
    const Case cases[] = {
        {"a recall at step 0", Resigned(fast + recall, "recall 0\n"),
         "line 6: not a game these rules play: a recall at step 0 of a volley, before the recall is offered (step "
         "255)"},
        {"a recall before it is offered", Resigned(recall, "recall 254\n"), "before the recall is offered (step 255)"},
        {"a recall as soon as it is offered", Resigned(recall, "recall 255\n"), ""},
        {"two recalls", Resigned(recall, "recall 300\nrecall 301\n"),
         "line 8: not a game these rules play: a second recall"},
        {"steps going back", Resigned(fast, "speed 400 1p+1\n"), "a recall at step 300, after step 400"},
        {"a recall between volleys", Resigned("speed -1 1p+0\n", "speed -1 1p+0\nrecall 300\n"),
         "a recall inside a volley that no shot started"},
        {"a volley's speed before any shot", Resigned("start coins 5 best 3\n", "start coins 5 best 3\nspeed 5 1p+1\n"),
         "line 5: not a game these rules play: a speed change inside a volley that no shot started"},
        {"a speed of x4", Resigned(fast, "speed 30 1p+2\n"), "a speed of 4"},
        {"a speed of x0", Resigned(fast, "speed 30 0p+0\n"), "a speed of 0"},
        {"a speed of x1.5", Resigned(fast, "speed 30 1.8p+0\n"), "a speed of 1.5"},
        {"an aim at the limit", Resigned("shot 1.4p+3\n", "shot 1.2cp+6\n"), ""},
        {"an aim past the limit", Resigned("shot 1.4p+3\n", "shot 1.2c2p+6\n"), "an aim of 75.03"},
        {"an aim far below", Resigned("shot 1.4p+3\n", "shot -1.68p+6\n"), "an aim of -90"},
        {"a continue before the first shot", Resigned("start coins 5 best 3\n", "start coins 5 best 3\ncontinue\n"),
         "a continue before the first shot"},
        {"two continues", Resigned("continue\n", "continue\ncontinue\n"), "a second continue"},
        {"more turns than shots", Resigned(result, "result turns 4 score 3 best 3"), "counts 4 turns for 3 shots"},
        {"a score beyond the rows", Resigned(result, "result turns 3 score 4 best 4"), "a score of 4 after 3 turns"},
        {"a best score not raised by the score", Resigned(result, "result turns 3 score 3 best 9"),
         "a best score of 9"},
        {"more balls than add items", Resigned("balls 2 coins 6", "balls 6 coins 6"), "6 balls after 4 rows"},
        {"no balls", Resigned("balls 2 coins 6", "balls 0 coins 6"), "0 balls after 4 rows"},
        {"more coins than the rows hold", Resigned("balls 2 coins 6", "balls 2 coins 10"),
         "10 coins from a start of 5"},
        {"coins lost in play", Resigned("balls 2 coins 6", "balls 2 coins 4"), "4 coins from a start of 5"},
        {"a start below zero", Resigned("start coins 5", "start coins -1"), "cannot start with less than nothing"},
        {"a shot after the result", Resigned("field fedcba9876543210\n", "field fedcba9876543210\nshot 0p+0\n"),
         "line 13: lines after the result"},
        {"no rules version", Resigned(std::string("rules ") + ShotRecord::RULES + "\n", ""),
         "line 2: no rules version"},
        {"the rules of another version", Resigned(std::string("rules ") + ShotRecord::RULES + "\n", "rules 1\n"),
         "played under rules version 1"},
        {"an empty line", Resigned("continue\n", "continue\n\n"), "empty line"},
        {"an unknown line", Resigned("continue\n", "pause 3\n"), "unknown line"},
        {"a recall without a step", Resigned(recall, "recall x\n"), "bad recall"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto read = ShotRecord::FromText(c.text, error);
        if (*c.message == '\0') {
            EXPECT_TRUE(read) << c.what << ": " << error;
        } else {
            EXPECT_FALSE(read) << c.what;
            EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        }
    }
}
