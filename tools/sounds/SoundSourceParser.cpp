#include "SoundSourceParser.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace zbtools {

namespace {

// Only spaces and tabs separate words; Parse has already taken off the '\r' of a CRLF ending.
std::vector<std::string_view> SplitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// '#' opens a comment at the start of a line or after a space, so a note name such as F#4 is a
// value, not the start of a comment.
std::string_view StripComment(std::string_view row)
{
    for (size_t i = 0; i < row.size(); ++i)
        if (row[i] == '#' && (i == 0 || row[i - 1] == ' ' || row[i - 1] == '\t')) return row.substr(0, i);
    return row;
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Writes the shortest text that reads back as the same value, so limits in messages look like 20
// or 0.5 without padding zeros.
std::string Num(double value)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// The whole text must be the number: "0.1x", "", "1e400" and "nan" are refused.
std::optional<double> ParseNumber(std::string_view text)
{
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars would accept "nan" and "inf" as numbers, hence the isfinite test. It takes no
    // leading plus sign or blank, so "+1" is refused as well.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A voice key and the kinds of voice that accept it.
struct KeySpec {
    std::string_view name;
    bool tone;
    bool noise;
};

// Drives both the check in ParseVoice and the list in its error message. A new key also needs a
// branch in ParseVoice, or its value would be accepted and dropped.
constexpr KeySpec KEYS[] = {
    {"at", true, true},      {"dur", true, true},      {"attack", true, true},      {"decay", true, true},
    {"release", true, true}, {"gain", true, true},     {"freq", true, false},       {"to", true, false},
    {"sweep", true, false},  {"lowpass", false, true}, {"lowpass_to", false, true}, {"highpass", false, true},
    {"seed", false, true},
};

std::string KnownKeys(VoiceKind kind)
{
    std::string list;
    for (const KeySpec& k : KEYS) {
        // Skips the keys that the other kind of voice alone understands.
        if (kind == VoiceKind::TONE ? !k.tone : !k.noise) continue;
        if (!list.empty()) list += ", ";
        list += k.name;
    }
    return list;
}

}  // namespace

// Reads a capital letter from A to G, an optional '#' or 'b', and one octave number from 0 to 9.
// For Eb3, E is 4, the flat makes it 3, and 12 * (3 + 1) + 3 = 51, which is 18 semitones below A4
// and gives about 155.6 Hz.
std::optional<double> NoteFrequency(std::string_view name)
{
    static constexpr int SEMITONES[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = SEMITONES[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    int octave = 0;
    auto [end, ec] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
    // A name such as "A#" ends before its octave and is refused here.
    if (i == name.size() || ec != std::errc() || end != name.data() + name.size() || octave < 0 || octave > 9)
        return std::nullopt;
    // A semitone outside 0 to 11 needs no wrapping: Cb4 gives 60 - 1 = 59, the same note as B3.
    int midi = 12 * (octave + 1) + semitone;  // A4 is note 69
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Returns false so that a caller can record the fault and leave in one statement.
bool SoundSourceParser::Fail(int line, std::string message)
{
    m_error = {line, std::move(message)};
    return false;
}

std::optional<SoundSource> SoundSourceParser::Parse(std::string_view text)
{
    m_error = {};
    if (text.size() > MAX_SOURCE_BYTES) {
        Fail(0, "larger than " + std::to_string(MAX_SOURCE_BYTES) + " bytes");
        return std::nullopt;
    }
    if (text.find('\0') != std::string_view::npos) {
        Fail(0, "contains a NUL byte");
        return std::nullopt;
    }

    m_phrases.clear();
    m_open.clear();
    SoundSource source;
    bool seenRate = false;
    bool seenGain = false;
    int line = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(pos, end - pos);
        ++line;
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);  // a checkout with CRLF endings
        row = StripComment(row);
        if (!ParseLine(line, row, source, seenRate, seenGain)) return std::nullopt;
        if (end == text.size()) break;
        pos = end + 1;
    }
    if (!m_open.empty()) {
        Fail(m_openLine, "phrase " + Quoted(m_open) + " has no 'end'");
        return std::nullopt;
    }
    if (source.voices.empty()) {
        Fail(0, "no tone or noise line: the sound would be silent");
        return std::nullopt;
    }
    return source;
}

bool SoundSourceParser::ParseLine(int line, std::string_view text, SoundSource& out, bool& seenRate, bool& seenGain)
{
    std::vector<std::string_view> words = SplitWords(text);
    if (words.empty()) return true;
    std::string_view directive = words[0];

    if (directive == "rate" || directive == "gain") {
        if (words.size() != 2) return Fail(line, Quoted(directive) + " takes exactly one value");
        bool& seen = directive == "rate" ? seenRate : seenGain;
        if (seen) return Fail(line, Quoted(directive) + " given twice");
        seen = true;
        if (directive == "rate") {
            if (!out.voices.empty()) return Fail(line, "'rate' must come before the first voice");
            if (words[1] == "44100")
                out.rate = 44100;
            else if (words[1] == "22050")
                out.rate = 22050;
            else
                return Fail(line, "rate " + Quoted(words[1]) + " is not 44100 or 22050");
            return true;
        }
        std::optional<double> gain = ParseNumber(words[1]);
        if (!gain || *gain <= 0 || *gain > 1)
            return Fail(line, "gain " + Quoted(words[1]) + " is not a number in (0, 1]");
        out.gain = *gain;
        return true;
    }

    // Inside a phrase the voices are kept for later plays.
    std::vector<Voice>& voices = m_open.empty() ? out.voices : m_phrases[m_open];
    if (directive == "phrase") {
        if (words.size() != 2) return Fail(line, "'phrase' takes exactly one name");
        if (!m_open.empty()) return Fail(line, "phrase " + Quoted(m_open) + " is still open: 'end' it first");
        if (m_phrases.count(words[1])) return Fail(line, "phrase " + Quoted(words[1]) + " given twice");
        m_open = std::string(words[1]);
        m_openLine = line;
        m_phrases[m_open];
        return true;
    }
    if (directive == "end") {
        if (words.size() != 1) return Fail(line, "'end' takes nothing");
        if (m_open.empty()) return Fail(line, "'end' without a 'phrase'");
        if (m_phrases[m_open].empty()) return Fail(line, "phrase " + Quoted(m_open) + " has no voice");
        m_open.clear();
        return true;
    }
    if (directive == "play") return ParsePlay(line, words, out.rate, voices);

    Voice voice;
    voice.line = line;
    if (directive == "tone") {
        voice.kind = VoiceKind::TONE;
        if (words.size() < 2) return Fail(line, "'tone' needs a wave: sine, triangle, square or saw");
        std::string_view wave = words[1];
        if (wave == "sine")
            voice.wave = Wave::SINE;
        else if (wave == "triangle")
            voice.wave = Wave::TRIANGLE;
        else if (wave == "square")
            voice.wave = Wave::SQUARE;
        else if (wave == "saw")
            voice.wave = Wave::SAW;
        else
            return Fail(line, "unknown wave " + Quoted(wave) + " (sine, triangle, square or saw)");
        words.erase(words.begin(), words.begin() + 2);
    } else if (directive == "noise") {
        voice.kind = VoiceKind::NOISE;
        words.erase(words.begin());
    } else {
        return Fail(line, "unknown directive " + Quoted(directive) + " (rate, gain, tone, noise, phrase, end or play)");
    }
    if (!ParseVoice(line, words, out.rate, voice)) return false;
    voices.push_back(voice);
    return true;
}

bool SoundSourceParser::ParsePlay(int line, const std::vector<std::string_view>& words, int rate,
                                  std::vector<Voice>& into)
{
    if (words.size() < 2) return Fail(line, "'play' needs a phrase name");
    const auto phrase = m_phrases.find(words[1]);
    if (phrase == m_phrases.end() || words[1] == m_open)
        return Fail(line, "no phrase " + Quoted(words[1]) + " written before this line");
    double at = 0, shift = 0, gain = 1;
    std::set<std::string_view> seen;
    for (size_t i = 2; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        if (eq == std::string_view::npos) return Fail(line, "expected key=value, got " + Quoted(words[i]));
        const std::string_view key = words[i].substr(0, eq), value = words[i].substr(eq + 1);
        if (!seen.insert(key).second) return Fail(line, std::string(key) + "= given twice");
        const std::optional<double> number = ParseNumber(value);
        if (key == "at") {
            if (!number || *number < 0 || *number > MAX_SECONDS)
                return Fail(line, "at " + Quoted(value) + " is not seconds in [0, " + Num(MAX_SECONDS) + "]");
            at = *number;
        } else if (key == "shift") {
            if (!number || *number < -24 || *number > 24 || *number != std::floor(*number))
                return Fail(line, "shift " + Quoted(value) + " is not whole semitones in [-24, 24]");
            shift = *number;
        } else if (key == "gain") {
            if (!number || *number <= 0 || *number > 1)
                return Fail(line, "gain " + Quoted(value) + " is not in (0, 1]");
            gain = *number;
        } else {
            return Fail(line, "unknown key " + Quoted(key) + " for play (at, shift, gain)");
        }
    }
    const double ratio = std::pow(2.0, shift / 12.0);
    const std::vector<Voice> voices = phrase->second;  // a copy: `into` may be another phrase's list
    for (Voice v : voices) {
        v.at += at;
        v.gain *= gain;
        v.frequency *= ratio;
        v.frequencyEnd *= ratio;
        v.line = line;
        if (v.at + v.duration > MAX_SECONDS)
            return Fail(line, "phrase " + Quoted(words[1]) + " played here ends after " + Num(MAX_SECONDS) + " s");
        if (v.kind == VoiceKind::TONE && std::max(v.frequency, v.frequencyEnd) >= rate / 2.0)
            return Fail(line, "phrase " + Quoted(words[1]) + " shifted so far rises past half the rate");
        into.push_back(v);
    }
    return true;
}

// Fills `voice` from its key=value words, in any order. Checks that involve two keys wait until
// after the loop, when all the words have been read.
bool SoundSourceParser::ParseVoice(int line, const std::vector<std::string_view>& words, int rate, Voice& voice)
{
    const bool tone = voice.kind == VoiceKind::TONE;
    // A frequency must stay below half the sample rate: at 22050 the limit is 11025 Hz, and that
    // value itself is refused.
    const double nyquist = rate / 2.0;
    std::set<std::string_view> seen;
    bool haveFrequencyEnd = false;
    bool haveLowpassEnd = false;

    for (std::string_view word : words) {
        size_t eq = word.find('=');
        // Both sides of the first '=' must hold something, so "=5" and "dur=" fail here.
        if (eq == std::string_view::npos || eq == 0 || eq + 1 == word.size())
            return Fail(line, "expected key=value, found " + Quoted(word));
        std::string_view key = word.substr(0, eq);
        std::string_view value = word.substr(eq + 1);
        const KeySpec* spec = nullptr;
        // A key of the other kind, such as seed on a tone, is left unmatched and reported as
        // unknown.
        for (const KeySpec& k : KEYS)
            if (k.name == key && (tone ? k.tone : k.noise)) spec = &k;
        if (!spec)
            return Fail(line, "unknown key " + Quoted(key) + " for " + (tone ? "tone" : "noise") +
                                  " (known: " + KnownKeys(voice.kind) + ")");
        if (!seen.insert(spec->name).second) return Fail(line, "key " + Quoted(key) + " given twice");

        if (key == "sweep") {
            if (value == "exp")
                voice.sweep = Sweep::EXPONENTIAL;
            else if (value == "lin")
                voice.sweep = Sweep::LINEAR;
            else
                return Fail(line, "sweep " + Quoted(value) + " is not exp or lin");
            continue;
        }
        if (key == "seed") {
            // Read as an unsigned integer, so a minus sign, a fraction or a value above the range
            // is refused rather than wrapped or rounded.
            uint32_t seed = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (ec != std::errc() || end != value.data() + value.size())
                return Fail(line, "seed " + Quoted(value) + " is not a whole number from 0 to 4294967295");
            voice.seed = seed;
            continue;
        }

        std::optional<double> number = ParseNumber(value);
        // A number is tried first and a note name second, so freq=440 and freq=A4 give the same
        // pitch. If both fail, `number` stays empty and inRange reports it.
        if (!number && (key == "freq" || key == "to")) number = NoteFrequency(value);
        // Tests `number` against an interval whose ends may each be open, and records the fault
        // itself, so the callers only return false. A value that could not be read fails in the
        // same way as one out of range.
        auto inRange = [&](double lo, bool loOpen, double hi, bool hiOpen, const char* unit) {
            bool ok = number && (loOpen ? *number > lo : *number >= lo) && (hiOpen ? *number < hi : *number <= hi);
            if (!ok) {
                std::string range = std::string(loOpen ? "(" : "[") + Num(lo) + ", " + Num(hi) + (hiOpen ? ")" : "]");
                Fail(line, std::string(key) + " " + Quoted(value) + " is not " + unit + " in " + range);
            }
            return ok;
        };

        if (key == "at") {
            if (!inRange(0, false, MAX_SECONDS, false, "seconds")) return false;
            voice.at = *number;
        } else if (key == "dur") {
            if (!inRange(0, true, MAX_SECONDS, false, "seconds")) return false;
            voice.duration = *number;
        } else if (key == "attack" || key == "release") {
            if (!inRange(0, false, MAX_SECONDS, false, "seconds")) return false;
            (key == "attack" ? voice.attack : voice.release) = *number;
        } else if (key == "decay") {
            if (!inRange(0, false, 10, false, "seconds")) return false;
            voice.decay = *number;
        } else if (key == "gain") {
            if (!inRange(0, false, 1, false, "a gain")) return false;
            voice.gain = *number;
        } else if (key == "freq" || key == "to") {
            if (!inRange(20, false, nyquist, true, "hertz or a note name")) return false;
            (key == "freq" ? voice.frequency : voice.frequencyEnd) = *number;
            if (key == "to") haveFrequencyEnd = true;
        } else if (key == "lowpass" || key == "lowpass_to" || key == "highpass") {
            if (!inRange(20, false, nyquist, true, "hertz")) return false;
            if (key == "lowpass")
                voice.lowpass = *number;
            else if (key == "highpass")
                voice.highpass = *number;
            else {
                voice.lowpassEnd = *number;
                haveLowpassEnd = true;
            }
        }
    }

    // Whether a key was given is asked of `seen`, not of the value, so the defaults in Voice
    // cannot pass for input.
    if (!seen.count("dur")) return Fail(line, "missing dur=");
    if (tone && !seen.count("freq")) return Fail(line, "missing freq=");
    // Without to= the pitch stays constant, because both ends of the glide are equal.
    if (!haveFrequencyEnd) voice.frequencyEnd = voice.frequency;
    // A given lowpass is at least 20, so 0 can only mean that the key was left out.
    if (haveLowpassEnd && voice.lowpass == 0) return Fail(line, "lowpass_to= needs lowpass=");
    if (!haveLowpassEnd) voice.lowpassEnd = voice.lowpass;
    // Keeps the fade-out from starting before the rise is over. The defaults count too: 0.001 +
    // 0.004 is longer than dur=0.004, so such a short voice must set smaller values itself.
    if (voice.attack + voice.release > voice.duration)
        return Fail(line, "attack and release together are longer than dur");
    // The start and the length each passed their own range, but their sum can still go past the
    // limit.
    if (voice.at + voice.duration > MAX_SECONDS) return Fail(line, "the voice ends after " + Num(MAX_SECONDS) + " s");
    return true;
}

}  // namespace zbtools
