/*
 * Writes timestamped lines to stderr when the environment asks for them, and otherwise returns at
 * once.
 */
#include "engine/core/StartupMarks.hpp"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zb {

bool StartupMarks::enabled()
{
    // Read once, on the first call; later changes to the variable have no effect.
    static const bool on = [] {
        const char* v = std::getenv("ZIMBAL_STARTUP_MARKS");
        return v && std::strcmp(v, "1") == 0;
    }();
    return on;
}

void StartupMarks::Mark(std::string_view what)
{
    if (!enabled()) return;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    // A string_view need not end in a null, so its length goes along.
    std::fprintf(stderr, "zimbal-mark %.*s monotonic_ns=%lld\n", static_cast<int>(what.size()), what.data(), ns);
    std::fflush(stderr);
}

}  // namespace zb
