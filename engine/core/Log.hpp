#pragma once
// The engine log. Lines go to stderr unless a sink is set; SetEnabled(false) drops every line
// (the game switches the log off at start). Tests capture lines with a sink.
#include <functional>
#include <string>
#include <string_view>

namespace zb {

enum class LogLevel { Info, Warning, Error, Alert };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    // An error the player must know about (a save that could not be written): written even
    // while the log is switched off.
    static void Alert(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    static bool enabled();
    static void SetEnabled(bool enabled);
    static void SetSink(Sink sink);  // empty: stderr
};

}  // namespace zb
