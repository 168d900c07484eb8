#include "server/RecordVerifier.hpp"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "app/ReplayPlayer.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/DesktopServices.hpp"
#include "scene/ZimbalScene.hpp"
#include "src/game/GameRecorder.hpp"

namespace zs {

namespace {

double ThreadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A record of another format or rules version names it in its first lines; FromText refuses it
// like any damaged one, but the client is owed a different answer (it needs the game updated).
bool OtherRules(std::string_view text)
{
    std::istringstream lines{std::string(text.substr(0, 256))};
    std::string line;
    for (int n = 0; n < 3 && std::getline(lines, line); ++n) {
        if (line.rfind("zimbal-replay ", 0) == 0 && line != "zimbal-replay " + std::to_string(ShotRecord::FORMAT))
            return true;
        if (line.rfind("rules ", 0) == 0 && line != std::string("rules ") + ShotRecord::RULES) return true;
    }
    return false;
}

// Saves of the replayed game are written (and flushed) every turn; memory-backed folders make
// that cheap where the machine has one.
std::filesystem::path ScratchRoot()
{
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path(ec);
}

}  // namespace

const char* OutcomeName(Verdict::Outcome outcome)
{
    switch (outcome) {
        case Verdict::Outcome::VERIFIED:
            return "verified";
        case Verdict::Outcome::OTHER_RULES:
            return "other-rules";
        case Verdict::Outcome::UNPROVEN:
            return "refused";
        case Verdict::Outcome::TOO_COSTLY:
            return "too-costly";
        case Verdict::Outcome::FAILED:
            return "failed";
    }
    return "failed";
}

Verdict VerifyRecord(std::string_view text, const VerifyLimits& limits)
{
    Verdict v;
    if (text.size() > MAX_RECORD_BYTES) {
        v.outcome = Verdict::Outcome::UNPROVEN;
        v.reason = "the record is larger than any game makes";
        return v;
    }
    std::string error;
    std::optional<ShotRecord> record = ShotRecord::FromText(text, error);
    if (!record) {
        v.outcome = OtherRules(text) ? Verdict::Outcome::OTHER_RULES : Verdict::Outcome::UNPROVEN;
        v.reason = "the record cannot be replayed: " + error;
        return v;
    }
    if (!record->result) {
        v.outcome = Verdict::Outcome::UNPROVEN;
        v.reason = "the record is of a game that has not ended";
        return v;
    }

    std::string folder = (ScratchRoot() / "zimbal-verify-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        v.reason = "the server has no folder to replay in";
        return v;
    }
    const double cpuStart = ThreadCpuSeconds();
    {
        zb::EngineConfig config;
        config.headless = true;
        config.dataDir = folder;
        config.seed = 1;  // the record's own seed takes over when its game starts
        zb::Engine engine(config);
        // The continue was earned when the game was played; the replay takes it without an advert.
        // and the replay's game end reports to no server.
        zb::ServiceSettings settings = zb::ServiceSettings::FromFlags("", "", "", "never-ready");
        settings.leaderboardUrl.clear();
        zb::InstallDesktopServices(engine, settings);
        RegisterZimbalScenes(engine);
        if (!StartZimbal(engine)) {
            v.reason = "the game could not be started to replay the record";
        } else {
            std::ostringstream out;  // the replay's own lines; the verdict says what matters
            ReplayPlayer replay(*record, out);
            long long frame = 0;
            while (engine.Step()) {
                replay.Update(engine);
                if (replay.done()) break;
                ++frame;
                // The clock is read every 64 frames: reading it costs more than a quiet frame.
                if (frame > limits.maxFrames ||
                    ((frame & 63) == 0 && ThreadCpuSeconds() - cpuStart > limits.maxCpuSeconds)) {
                    v.outcome = Verdict::Outcome::TOO_COSTLY;
                    v.reason = frame > limits.maxFrames ? "the record's game runs past the replay's frame limit"
                                                        : "the record's replay ran past its processor-time limit";
                    break;
                }
            }
            if (replay.done()) {
                const GameRecorder* recorder = GameRecorder::Instance();
                if (replay.matched() && recorder && recorder->lastResult()) {
                    v.outcome = Verdict::Outcome::VERIFIED;
                    v.result = *recorder->lastResult();  // what the replay reached
                } else {
                    v.outcome = Verdict::Outcome::UNPROVEN;
                    v.reason = "the record does not replay to the game it claims: " +
                               (replay.refusal().empty() ? std::string("it ended differently") : replay.refusal());
                }
            } else if (v.outcome == Verdict::Outcome::FAILED && v.reason.empty()) {
                v.reason = "the replay stopped before its game ended";
            }
            engine.Quit();
            engine.Step();
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return v;
}

}  // namespace zs
