// Any bytes given as a game record, as `zimbal replay FILE` and the leaderboard's checks take them:
// once as they are, and once signed again the way anyone can sign an edited record (the check
// line is a plain digest), so that the reading past the check is fuzzed too. The reader answers
// yes or no without crashing, names its reason for a no, and whatever it accepts writes back to
// a text that reads to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/game/ShotRecord.hpp"

namespace {

void ReadAndRoundTrip(std::string_view text)
{
    std::string error;
    const std::optional<ShotRecord> read = ShotRecord::FromText(text, error);
    if (!read) {
        if (error.empty()) std::abort();  // a refusal always names its reason
        return;
    }
    const std::optional<ShotRecord> again = ShotRecord::FromText(read->ToText(), error);
    if (!again || again->rules != read->rules || again->seed != read->seed || again->startCoins != read->startCoins ||
        again->startBest != read->startBest || again->events != read->events || again->result != read->result)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadAndRoundTrip(bytes);
    // The body before the last check line (or all of it), with a check that matches.
    const size_t checkAt = bytes.rfind("check ");
    std::string body(bytes.substr(0, checkAt == std::string_view::npos ? bytes.size() : checkAt));
    if (!body.empty() && body.back() != '\n') body += '\n';
    char check[17];
    std::snprintf(check, sizeof check, "%016llx", static_cast<unsigned long long>(ShotRecord::Check(body)));
    ReadAndRoundTrip(body + "check " + check + "\n");
    return 0;
}
