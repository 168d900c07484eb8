/*
 * Writes a game record as text and reads it back. ToText builds the body line by line and appends
 * Check's hash of exactly those bytes. FromText cuts the text at the last "check ", compares the
 * hash before it reads any line, then recognises each line by its first word and its number of
 * words. Floats travel in hexadecimal, so no decimal rounding shifts an aim or a time scale. The
 * first fault found ends the reading with nullopt and a reason in error.
 */
#include "src/game/ShotRecord.hpp"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "engine/core/FloatChars.hpp"

namespace {
std::string Hex64(uint64_t v)
{
    // Sixteen digits and the terminating null. The zero padding keeps the width fixed: 255 becomes
    // 00000000000000ff.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string ExactFloat(float v) { return FloatChars::Hex(v); }

// The views point into the caller's line, which must outlive them unchanged. Runs of spaces give
// no empty words; a tab is not a separator and stays inside its word.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

template <class T>
bool Number(std::string_view w, T& out, int base = 10)
{
    // from_chars stops at the first character that does not fit, so the end pointer is compared as
    // well: "12x" is refused, not read as 12. A value too large for T comes back as an error in
    // ec.
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out, base);
    return ec == std::errc{} && p == w.data() + w.size();
}

bool Float(std::string_view w, float& out)
{
    // to_chars' hexadecimal form has no "0x"; a minus sign may precede the digits.
    bool negative = !w.empty() && w[0] == '-';
    std::string_view digits = negative ? w.substr(1) : w;
    size_t used = 0;
    std::optional<float> v = FloatChars::ParseHex(digits, used);
    // The parser must have used up all the digits, so trailing characters are refused; a lone "-"
    // leaves no digits and fails too.
    if (!v || used != digits.size() || digits.empty()) return false;
    out = negative ? -*v : *v;
    return true;
}
}  // namespace

uint64_t ShotRecord::Check(std::string_view text)
{
    uint64_t h = 1469598103934665603ULL;  // FNV-1a
    // Read as unsigned, a byte above 127 enters as 128 to 255; a sign-extended one would flip the
    // upper bits of h. The multiplication wraps modulo 2^64, which is well defined for uint64_t.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

int32_t ShotRecord::Shots() const
{
    int32_t n = 0;
    for (const Event& e : events) n += e.kind == Event::Kind::Shot;
    return n;
}

std::string ShotRecord::Line(const Result& r)
{
    std::ostringstream line;
    line << "turns=" << r.turns << " score=" << r.score << " best=" << r.best << " balls=" << r.balls
         << " coins=" << r.coins;
    return line.str();
}

std::string ShotRecord::ToText() const
{
    std::ostringstream t;
    t << "zimbal-replay " << FORMAT << "\nrules " << rules << "\nseed " << seed << "\nstart coins " << startCoins
      << " best " << startBest << "\n";
    for (const Event& e : events) {
        // Each kind writes only the fields it uses, and the others come back as their defaults. An
        // event therefore compares equal after a round trip only if its unused fields were left at
        // those defaults.
        switch (e.kind) {
            case Event::Kind::Shot:
                t << "shot " << ExactFloat(e.angle) << "\n";
                break;
            case Event::Kind::Speed:
                t << "speed " << e.step << " " << ExactFloat(e.scale) << "\n";
                break;
            case Event::Kind::Recall:
                t << "recall " << e.step << "\n";
                break;
            case Event::Kind::Continue:
                t << "continue\n";
                break;
            case Event::Kind::Reseed:
                t << "reseed " << e.seed << "\n";
                break;
        }
    }
    if (result)
        t << "result turns " << result->turns << " score " << result->score << " best " << result->best << " balls "
          << result->balls << " coins " << result->coins << " field " << Hex64(result->field) << "\n";
    // The hash covers the body up to and including its last newline, the same range FromText
    // hashes; the check line is not part of it.
    std::string body = t.str();
    return body + "check " + Hex64(Check(body)) + "\n";
}

std::optional<ShotRecord> ShotRecord::FromText(std::string_view text, std::string& error)
{
    const size_t checkAt = text.rfind("check ");
    if (text.substr(0, 14) != "zimbal-replay " || checkAt == std::string_view::npos ||
        (checkAt > 0 && text[checkAt - 1] != '\n')) {
        error = "not a game record";
        return std::nullopt;
    }
    // Skips the six characters of "check ". Line ends after the check are stripped, so their loss
    // or change does no harm, while a changed line end further up alters the hash.
    std::string_view checkLine = text.substr(checkAt + 6);
    while (!checkLine.empty() && (checkLine.back() == '\n' || checkLine.back() == '\r')) checkLine.remove_suffix(1);
    uint64_t check = 0;
    if (!Number(checkLine, check, 16) || check != Check(text.substr(0, checkAt))) {
        error = "the record is damaged or was edited by hand (its check does not match)";
        return std::nullopt;
    }

    ShotRecord r;
    std::istringstream lines{std::string(text.substr(0, checkAt))};
    std::string line;
    int lineNo = 0;
    // Returns nullopt so that a caller can set the reason and leave in one statement. Lines are
    // counted from 1.
    auto bad = [&](const char* why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++lineNo;
        // These views point into line, which the next getline overwrites; whatever is kept, such
        // as the rules version, has to be copied.
        const auto w = Words(line);
        if (w.empty()) return bad("empty line");
        // The format is settled before other lines are looked at, so a record of another format is
        // refused for its format and not for a line this reader does not know.
        if (lineNo == 1) {
            int format = 0;
            if (w.size() != 2 || !Number(w[1], format)) return bad("no format number");
            if (format != FORMAT) {
                error = "the record is of format " + std::string(w[1]) + "; this game reads format " +
                        std::to_string(FORMAT);
                return std::nullopt;
            }
            continue;
        }
        if (w[0] == "rules" && w.size() == 2) {
            r.rules = std::string(w[1]);
            if (r.rules != RULES) {
                error = "the record was played under rules version " + r.rules + "; this game plays version " + RULES +
                        ", so it cannot be replayed the same";
                return std::nullopt;
            }
        } else if (w[0] == "seed" && w.size() == 2) {
            if (!Number(w[1], r.seed)) return bad("bad seed");
        } else if (w[0] == "start" && w.size() == 5 && w[1] == "coins" && w[3] == "best") {
            if (!Number(w[2], r.startCoins) || !Number(w[4], r.startBest)) return bad("bad start");
        } else if (w[0] == "shot" && w.size() == 2) {
            Event e;
            // In hexadecimal form 1.4p+5 is 1.25 x 32 = 40 degrees, well inside the range.
            if (!Float(w[1], e.angle) || e.angle < -90 || e.angle > 90) return bad("bad aim");
            r.events.push_back(e);
        } else if (w[0] == "speed" && w.size() == 3) {
            Event e{Event::Kind::Speed};
            // A speed change may carry step -1, for between volleys, so its step has no lower
            // limit here, unlike a recall's, which must be 0 or more.
            if (!Number(w[1], e.step) || !Float(w[2], e.scale) || e.scale < 0 || e.scale > 10) return bad("bad speed");
            r.events.push_back(e);
        } else if (w[0] == "recall" && w.size() == 2) {
            Event e{Event::Kind::Recall};
            if (!Number(w[1], e.step) || e.step < 0) return bad("bad recall");
            r.events.push_back(e);
        } else if (w[0] == "continue" && w.size() == 1) {
            r.events.push_back({Event::Kind::Continue});
        } else if (w[0] == "reseed" && w.size() == 2) {
            Event e{Event::Kind::Reseed};
            if (!Number(w[1], e.seed)) return bad("bad seed");
            r.events.push_back(e);
        } else if (w[0] == "result" && w.size() == 13) {
            // Thirteen words are "result" and six pairs of name and value in fixed order. The
            // field fingerprint is the one value read in base 16, as ToText writes it.
            Result res;
            if (w[1] != "turns" || w[3] != "score" || w[5] != "best" || w[7] != "balls" || w[9] != "coins" ||
                w[11] != "field" || !Number(w[2], res.turns) || !Number(w[4], res.score) || !Number(w[6], res.best) ||
                !Number(w[8], res.balls) || !Number(w[10], res.coins) || !Number(w[12], res.field, 16))
                return bad("bad result");
            r.result = res;
        } else {
            // A known first word with the wrong number of words ends up here too.
            return bad("unknown line");
        }
    }
    return r;
}
