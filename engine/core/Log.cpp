/*
 * Sends each log line to the sink if one is set and to stderr otherwise, with one shared state
 * behind all the calls.
 */
#include "engine/core/Log.hpp"

#include <cstdio>

namespace zb {

namespace {
struct LogState {
    bool enabled = true;
    Log::Sink sink;
};
// Built on first use, so logging during static initialisation works.
LogState& State()
{
    static LogState state;
    return state;
}
}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }
void Log::Alert(std::string_view line) { Write(LogLevel::Alert, line); }

void Log::Write(LogLevel level, std::string_view line)
{
    LogState& s = State();
    if (!s.enabled && level != LogLevel::Alert) return;
    if (s.sink) {
        // The sink gets the bare line, without the prefix added below.
        s.sink(level, line);
        return;
    }
    const char* tag = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
    // The explicit length is needed because a string_view may lack a terminator.
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
}

bool Log::enabled() { return State().enabled; }
void Log::SetEnabled(bool enabled) { State().enabled = enabled; }
void Log::SetSink(Sink sink) { State().sink = std::move(sink); }

}  // namespace zb
