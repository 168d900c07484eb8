// What the server takes from a client before playing anything: names, boards, player ids,
// submission bodies and list limits.
#include "server/RequestRules.hpp"

#include <gtest/gtest.h>

#include "server/RateLimiter.hpp"

namespace {

TEST(RequestRules, NamesAreOneToSixteenVisibleCharactersOfValidUtf8)
{
    struct Case {
        std::string name;
        bool good;
    };
    const Case cases[] = {
        {"Ann", true},
        {"Ann Lee", true},
        {"\xed\x95\x9c\xea\xb8\x80\xec\x9d\xb4\xeb\xa6\x84", true},  // four Hangul syllables
        {"abcdefghijklmnop", true},                                  // 16
        {"abcdefghijklmnopq", false},                                // 17
        {"\xf0\x9f\x8e\xb1", true},                                  // one emoji, four bytes
        {"", false},
        {" Ann", false},
        {"Ann ", false},
        {"Ann  Lee", false},
        {"Ann\tLee", false},
        {"Ann\nLee", false},
        {std::string("An\0n", 4), false},
        {"Ann\x7f", false},
        {"Ann\xc2\x85", false},      // NEL, a C1 control
        {"Ann\xc2\xa0Lee", false},   // no-break space
        {"Ann\xe2\x80\x8b", false},  // zero width space
        {"\xe2\x80\xae"
         "Ann",
         false},                         // right-to-left override
        {"Ann\xef\xb8\x8f", false},      // variation selector
        {"\xe3\x85\xa4", false},         // Hangul filler
        {"Ann\xf3\xa0\x80\x81", false},  // a tag character
        {"Ann\xef\xbb\xbf", false},      // byte order mark
        {"Ann\xc3", false},              // cut off inside a character
        {"Ann\xc0\xaf", false},          // overlong "/"
        {"Ann\xed\xa0\x80", false},      // a surrogate
        {"Ann\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"Ann\xff", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zs::NameProblem(c.name).empty(), c.good) << "'" << c.name << "': " << zs::NameProblem(c.name);
}

TEST(RequestRules, BoardsAreAllOrAnIsoWeek)
{
    struct Case {
        std::string name;
        bool good;
    };
    const Case cases[] = {
        {"all", true},           {"week-2026-53", true},  {"week-2027-01", true},  {"week-2027-52", true},
        {"week-2027-53", false},  // 2027 has 52 ISO weeks
        {"week-2020-53", true},  {"week-2026-00", false}, {"week-2026-54", false}, {"week-26-01", false},
        {"week-2026-1", false},  {"week-2026-+1", false}, {"ALL", false},          {"", false},
        {"all/../x", false},     {"week-1999-10", false},
    };
    for (const Case& c : cases) EXPECT_EQ(zs::ParseBoard(c.name).has_value(), c.good) << c.name;

    // The week board of a moment, across year ends where ISO weeks and years part.
    struct Moment {
        int64_t unix;
        const char* board;
    };
    const Moment moments[] = {
        {1798761600, "week-2026-53"},  // Friday 2027-01-01 00:00 UTC
        {1799020799, "week-2026-53"},  // Sunday 2027-01-03 23:59:59
        {1799020800, "week-2027-01"},  // Monday 2027-01-04
        {1735603200, "week-2025-01"},  // Tuesday 2024-12-31
        {0, "week-1970-01"},           // Thursday 1970-01-01
        {-1, "week-1970-01"},          // Wednesday 1969-12-31, still the same week
    };
    for (const Moment& m : moments) EXPECT_EQ(zs::WeekBoardName(m.unix), m.board) << m.unix;
}

TEST(RequestRules, SubmissionsNeedAnIdANameAndARecord)
{
    const std::string id = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string body;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {R"({"player":")" + id + R"(","name":"Ann","record":"zimbal-replay 1"})", nullptr},
        {R"({"player":")" + id + R"(","name":"Ann","record":"x","extra":[1,2]})", nullptr},
        {R"({"player":")" + id + R"(","name":"Ann","record":"x")", "the body is not JSON"},
        {"", "the body is not JSON"},
        {"[1,2]", "the body is not a JSON object"},
        {R"({"name":"Ann","record":"x"})", "\"player\" is missing or not a string"},
        {R"({"player":7,"name":"Ann","record":"x"})", "\"player\" is missing or not a string"},
        {R"({"player":")" + id + R"(","record":"x"})", "\"name\" is missing or not a string"},
        {R"({"player":")" + id + R"(","name":"Ann"})", "\"record\" is missing or not a string"},
        {R"({"player":"0123456789ABCDEF0123456789ABCDEF","name":"Ann","record":"x"})",
         "\"player\" is not 32 lowercase hexadecimal digits"},
        {R"({"player":")" + id.substr(1) + R"(","name":"Ann","record":"x"})",
         "\"player\" is not 32 lowercase hexadecimal digits"},
        {R"({"player":")" + id + R"(","name":"A\u200bB","record":"x"})",
         "the name has a control, invisible or formatting character"},
        {R"({"player":")" + id + R"(","name":"Ann","record":""})", "\"record\" is empty"},
    };
    for (const Case& c : cases) {
        const zs::SubmissionParse p = zs::ParseSubmission(c.body);
        if (!c.error) {
            ASSERT_TRUE(p.submission) << c.body << ": " << p.error;
            EXPECT_EQ(p.submission->player, id);
            EXPECT_EQ(p.submission->name, "Ann");
        } else {
            EXPECT_FALSE(p.submission) << c.body;
            EXPECT_EQ(p.error, c.error) << c.body;
        }
    }
}

TEST(RequestRules, LimitsRunFromOneToAHundred)
{
    struct Case {
        const char* text;
        std::optional<int> limit;
    };
    const Case cases[] = {{"", 10},
                          {"1", 1},
                          {"100", 100},
                          {"50", 50},
                          {"0", std::nullopt},
                          {"101", std::nullopt},
                          {"-5", std::nullopt},
                          {"5x", std::nullopt},
                          {"99999999999", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(zs::ParseLimit(c.text, 10), c.limit) << c.text;
}

TEST(RateLimiter, AKeySpendsItsBurstThenEarnsTokensBackOverTime)
{
    zs::RateLimiter limiter(6, 2);  // six a minute: one every ten seconds, two at once
    int retry = -1;
    EXPECT_TRUE(limiter.Take("a", 100, retry));
    EXPECT_TRUE(limiter.Take("a", 100, retry));
    EXPECT_FALSE(limiter.Take("a", 100, retry));
    EXPECT_EQ(retry, 10);
    EXPECT_TRUE(limiter.Take("b", 100, retry)) << "another key has its own budget";
    EXPECT_FALSE(limiter.Take("a", 105, retry));
    EXPECT_EQ(retry, 5);
    EXPECT_TRUE(limiter.Take("a", 110, retry));
    EXPECT_FALSE(limiter.Take("a", 110, retry));
    // Keys whose buckets are full again are forgotten at the next sweep.
    EXPECT_TRUE(limiter.Take("c", 1000, retry));
    EXPECT_EQ(limiter.keys(), 1u);
}

}  // namespace
