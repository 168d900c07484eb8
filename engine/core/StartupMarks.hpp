#pragma once
// Moments of a start-up, for measuring it from outside: with ZIMBAL_STARTUP_MARKS=1 in the
// environment each Mark writes one line to stderr,
//   zimbal-mark WHAT monotonic_ns=N
// with N read from CLOCK_MONOTONIC, the clock a launcher can read just before it starts the
// game (bench/startup_bench does). Without the variable a Mark costs one test of a flag.
#include <string_view>

namespace zb {

class StartupMarks {
public:
    static bool enabled();
    static void Mark(std::string_view what);
};

}  // namespace zb
