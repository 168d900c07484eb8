// The verifier plays records again with the game's rules: a real game is verified with the score
// its replay reaches; a forged one (whatever its check says) is not, nor one of other rules, nor
// one that asks more frames or processor time than the bounds allow.
#include "server/RecordVerifier.hpp"

#include <gtest/gtest.h>

#include "ServerTestSupport.hpp"

namespace {

using servertest::Forged;
using servertest::LastShotLine;
using servertest::RealRecord;
using servertest::ResultValue;
using Outcome = zs::Verdict::Outcome;

TEST(RecordVerifier, ARealGameIsVerifiedWithTheScoreItsReplayReaches)
{
    for (int seed : {3, 11}) {
        const std::string record = RealRecord(seed);
        const zs::Verdict v = zs::VerifyRecord(record, {});
        ASSERT_EQ(v.outcome, Outcome::VERIFIED) << v.reason << "\n" << record;
        EXPECT_EQ(v.result.score, ResultValue(record, "score"));
        EXPECT_EQ(v.result.turns, ResultValue(record, "turns"));
        EXPECT_GT(v.result.score, 0);
    }
}

TEST(RecordVerifier, ForgedRecordsAreRefusedWhateverTheirCheckSays)
{
    const std::string record = RealRecord(3);
    const int score = ResultValue(record, "score");
    const std::string lastShot = LastShotLine(record);
    const std::string firstShot =
        record.substr(record.find("shot "), record.find('\n', record.find("shot ")) - record.find("shot ") + 1);
    const size_t resultAt = record.find("result ");
    const std::string resultLine = record.substr(resultAt, record.find('\n', resultAt) + 1 - resultAt);
    struct Case {
        const char* what;
        std::string text;
        Outcome outcome;
    };
    const Case cases[] = {
        {"an edited score",
         Forged(record, " score " + std::to_string(score) + " ", " score " + std::to_string(score + 50) + " "),
         Outcome::UNPROVEN},
        {"an edited shot", Forged(record, firstShot, "shot 1p+0\n"), Outcome::UNPROVEN},
        {"a record cut short (its last shot gone)", Forged(record, lastShot, ""), Outcome::UNPROVEN},
        {"a shot too many", Forged(record, lastShot, lastShot + lastShot), Outcome::UNPROVEN},
        {"no result: a game not ended", Forged(record, resultLine, ""), Outcome::UNPROVEN},
        {"an edit without a new check",
         record.substr(0, record.find("shot ")) + "shot 1p+1\n" +
             record.substr(record.find('\n', record.find("shot ")) + 1),
         Outcome::UNPROVEN},
        {"other rules", Forged(record, std::string("rules ") + ShotRecord::RULES + "\n", "rules 999\n"),
         Outcome::OTHER_RULES},
        {"another format", Forged(record, "zimbal-replay 1\n", "zimbal-replay 7\n"), Outcome::OTHER_RULES},
        {"not a record", "hello", Outcome::UNPROVEN},
        {"too large", std::string(zs::MAX_RECORD_BYTES + 1, 'x'), Outcome::UNPROVEN},
    };
    for (const Case& c : cases) {
        const zs::Verdict v = zs::VerifyRecord(c.text, {});
        EXPECT_EQ(v.outcome, c.outcome) << c.what << ": " << v.reason;
        EXPECT_FALSE(v.reason.empty()) << c.what;
    }
}

TEST(RecordVerifier, AReplayIsBoundedInFramesAndProcessorTime)
{
    const std::string record = RealRecord(3);
    zs::VerifyLimits frames;
    frames.maxFrames = 200;  // a real game takes far more
    zs::VerifyLimits cpu;
    cpu.maxCpuSeconds = 0.001;
    for (const zs::VerifyLimits& limits : {frames, cpu}) {
        const zs::Verdict v = zs::VerifyRecord(record, limits);
        EXPECT_EQ(v.outcome, Outcome::TOO_COSTLY) << v.reason;
    }
    EXPECT_EQ(zs::VerifyRecord(record, {}).outcome, Outcome::VERIFIED) << "the bounds leave nothing behind";
}

}  // namespace
