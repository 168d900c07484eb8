// Any bytes as the leaderboard server gets them from a client: a submission's body, a board
// name, a player id, a display name and a list limit. Parsed or refused with a reason, never a
// crash; whatever is accepted obeys the rules it was accepted under.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/RequestRules.hpp"

namespace {

size_t Utf8Characters(std::string_view s)
{
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xc0) != 0x80;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const zs::SubmissionParse parsed = zs::ParseSubmission(text);
    if (parsed.submission.has_value() == !parsed.error.empty()) std::abort();
    if (parsed.submission) {
        const zs::Submission& s = *parsed.submission;
        if (!zs::IsPlayerId(s.player) || !zs::NameProblem(s.name).empty() || s.record.empty()) std::abort();
    }

    if (zs::NameProblem(text).empty()) {
        const size_t n = Utf8Characters(text);
        if (n < 1 || n > 16 || text.front() == ' ' || text.back() == ' ') std::abort();
        for (unsigned char c : text)
            if (c < 0x20 || c == 0x7f) std::abort();
    }
    if (auto board = zs::ParseBoard(text)) {
        if (board->name != text) std::abort();
        if (board->weekly != (text != "all") || (board->weekly && (board->week < 1 || board->week > 53))) std::abort();
    }
    if (zs::IsPlayerId(text) && text.size() != 32) std::abort();
    if (auto limit = zs::ParseLimit(text, 10); limit && (*limit < 1 || *limit > 100)) std::abort();
    return 0;
}
