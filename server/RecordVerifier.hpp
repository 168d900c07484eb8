#pragma once
// The one place the server asks the game whether a record is a real game: it plays the record
// again headless with the game's own rules (no window, no sound, a data folder of its own) and
// tells what the replay reached. The score the board ranks is the replay's, never the one the
// record claims; a record whose replay ends anywhere else than where it says it ended is refused.
//
// The game's managers are per process, so a process verifies one record at a time;
// VerifierPool runs several processes for more.
#include <cstdint>
#include <string>
#include <string_view>

#include "src/game/ShotRecord.hpp"

namespace zs {

struct VerifyLimits {
    // Engine frames the replay may take: far beyond a real game's (an hour at 60 frames a second).
    long long maxFrames = 60LL * 60 * 60;
    // Processor time the replay may use, whatever its frames.
    double maxCpuSeconds = 10.0;
};

struct Verdict {
    enum class Outcome {
        VERIFIED,     // the replay ended as the record says; result holds what it reached
        OTHER_RULES,  // a record of another format or rules version: it cannot be played the same
        UNPROVEN,     // not a record, damaged or edited, or it does not replay to its own result
        TOO_COSTLY,   // the replay went past the frame or processor-time bound
        FAILED,       // the game could not be started here (the server's fault, not the record's)
    };
    Outcome outcome = Outcome::FAILED;
    ShotRecord::Result result;
    std::string reason;  // one sentence for the client when not verified
};

// Plays `text` again. Records larger than MAX_RECORD_BYTES are refused unread.
Verdict VerifyRecord(std::string_view text, const VerifyLimits& limits);

constexpr size_t MAX_RECORD_BYTES = 60 * 1024;

const char* OutcomeName(Verdict::Outcome outcome);

}  // namespace zs
