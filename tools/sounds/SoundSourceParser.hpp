#pragma once
// Reads the text of a sound (format in SoundSource.hpp).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SoundSource.hpp"

namespace zbtools {

struct ParseError {
    int line = 0;  // 0: about the whole file
    std::string message;
};

class SoundSourceParser {
public:
    // Reads a whole source. On failure the result is empty and error() tells why.
    std::optional<SoundSource> Parse(std::string_view text);
    const ParseError& error() const { return m_error; }

    static constexpr double MAX_SECONDS = 150;  // long enough for a music loop of two minutes
    static constexpr size_t MAX_SOURCE_BYTES = size_t{64} * 1024;

private:
    bool Fail(int line, std::string message);
    bool ParseLine(int line, std::string_view text, SoundSource& out, bool& seenRate, bool& seenGain);
    bool ParseVoice(int line, const std::vector<std::string_view>& words, int rate, Voice& voice);
    bool ParsePlay(int line, const std::vector<std::string_view>& words, int rate, std::vector<Voice>& into);

    std::map<std::string, std::vector<Voice>, std::less<>> m_phrases;
    std::string m_open;  // the phrase being written ("": none)
    int m_openLine = 0;
    ParseError m_error;
};

// Hertz of a note name ("A4" = 440, "C#5", "Eb3"); empty when the text is not a note name.
std::optional<double> NoteFrequency(std::string_view name);

}  // namespace zbtools
