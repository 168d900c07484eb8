#include "src/game/ShotRecord.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <utility>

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
    if (!v || used != digits.size() || digits.empty()) return false;
    out = negative ? -*v : *v;
    return true;
}

using Event = ShotRecord::Event;
using Kind = ShotRecord::Event::Kind;

// "75.0312", "2": a float as a message shows it.
std::string Shown(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string NotPlayable(const std::string& why) { return "not a game these rules play: " + why; }

bool Refuse(std::string& why, std::string reason)
{
    why = std::move(reason);
    return false;
}

// The text before the check line, when the check line is there and matches it.
std::optional<std::string_view> SignedBody(std::string_view text, std::string& error)
{
    const size_t checkAt = text.rfind("check ");
    if (text.substr(0, 14) != "zimbal-replay " || checkAt == std::string_view::npos ||
        (checkAt > 0 && text[checkAt - 1] != '\n')) {
        error = "not a game record";
        return std::nullopt;
    }
    std::string_view checkLine = text.substr(checkAt + 6);
    while (!checkLine.empty() && (checkLine.back() == '\n' || checkLine.back() == '\r')) checkLine.remove_suffix(1);
    uint64_t check = 0;
    if (!Number(checkLine, check, 16) || check != ShotRecord::Check(text.substr(0, checkAt))) {
        error = "the record is damaged or was edited by hand (its check does not match)";
        return std::nullopt;
    }
    return text.substr(0, checkAt);
}

std::vector<std::string_view> SplitLines(std::string_view body)
{
    std::vector<std::string_view> lines;
    while (!body.empty()) {
        const size_t end = body.find('\n');
        lines.push_back(body.substr(0, end));
        body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
    }
    return lines;
}

// The four lines every record starts with, in this order: format, rules, seed, start.
bool ReadHeader(const std::vector<std::string_view>& lines, ShotRecord& r, std::string& error)
{
    const auto bad = [&](int lineNo, const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    if (lines.size() < 4) return bad(static_cast<int>(lines.size()) + 1, "the record's start is missing");
    auto w = Words(lines[0]);
    int format = 0;
    if (w.size() != 2 || !Number(w[1], format)) return bad(1, "no format number");
    if (format != ShotRecord::FORMAT) {
        error = "the record is of format " + std::string(w[1]) + "; this game reads format " +
                std::to_string(ShotRecord::FORMAT);
        return false;
    }
    w = Words(lines[1]);
    if (w.size() != 2 || w[0] != "rules") return bad(2, "no rules version");
    r.rules = std::string(w[1]);
    if (r.rules != ShotRecord::RULES) {
        error = "the record was played under rules version " + r.rules + "; this game plays version " +
                ShotRecord::RULES + ", so it cannot be replayed the same";
        return false;
    }
    w = Words(lines[2]);
    if (w.size() != 2 || w[0] != "seed" || !Number(w[1], r.seed)) return bad(3, "no seed");
    w = Words(lines[3]);
    if (w.size() != 5 || w[0] != "start" || w[1] != "coins" || w[3] != "best" || !Number(w[2], r.startCoins) ||
        !Number(w[4], r.startBest))
        return bad(4, "no start");
    if (r.startCoins < 0 || r.startBest < 0) return bad(4, NotPlayable("a game cannot start with less than nothing"));
    return true;
}

// One event line; false (with why) for a line that is not one.
bool ReadEvent(const std::vector<std::string_view>& w, Event& e, std::string& why)
{
    if (w[0] == "shot" && w.size() == 2) {
        e = Event{Kind::Shot};
        if (!Float(w[1], e.angle)) return Refuse(why, "bad aim");
    } else if (w[0] == "speed" && w.size() == 3) {
        e = Event{Kind::Speed};
        if (!Number(w[1], e.step) || !Float(w[2], e.scale)) return Refuse(why, "bad speed");
    } else if (w[0] == "recall" && w.size() == 2) {
        e = Event{Kind::Recall};
        if (!Number(w[1], e.step)) return Refuse(why, "bad recall");
    } else if (w[0] == "continue" && w.size() == 1) {
        e = Event{Kind::Continue};
    } else if (w[0] == "reseed" && w.size() == 2) {
        e = Event{Kind::Reseed};
        if (!Number(w[1], e.seed)) return Refuse(why, "bad seed");
    } else {
        return Refuse(why, "unknown line");
    }
    return true;
}

bool ReadResult(const std::vector<std::string_view>& w, ShotRecord::Result& res)
{
    return w.size() == 13 && w[0] == "result" && w[1] == "turns" && w[3] == "score" && w[5] == "best" &&
           w[7] == "balls" && w[9] == "coins" && w[11] == "field" && Number(w[2], res.turns) &&
           Number(w[4], res.score) && Number(w[6], res.best) && Number(w[8], res.balls) && Number(w[10], res.coins) &&
           Number(w[12], res.field, 16);
}

// Follows the events in order and refuses the first that no game under these rules can do.
class GameLimits {
public:
    bool Take(const Event& e, std::string& why)
    {
        switch (e.kind) {
            case Kind::Shot:
                if (!(e.angle >= -ShotRecord::MAX_AIM_DEGREES && e.angle <= ShotRecord::MAX_AIM_DEGREES))
                    return Refuse(why, NotPlayable("an aim of " + Shown(e.angle) +
                                                   " degrees (the aim stays within 75 of straight up)"));
                m_inVolley = true;
                m_recalled = false;
                m_lastStep = 0;
                ++m_shots;
                return true;
            case Kind::Speed:
                if (std::find(std::begin(ShotRecord::SPEEDS), std::end(ShotRecord::SPEEDS), e.scale) ==
                    std::end(ShotRecord::SPEEDS))
                    return Refuse(
                        why, NotPlayable("a speed of " + Shown(e.scale) + " (the speed button offers x1, x2 and x3)"));
                if (e.step == -1) {
                    m_inVolley = false;
                    return true;
                }
                return InVolleyAt(e.step, "a speed change", why);
            case Kind::Recall:
                if (!InVolleyAt(e.step, "a recall", why)) return false;
                if (m_recalled) return Refuse(why, NotPlayable("a second recall in one volley"));
                if (e.step < ShotRecord::FIRST_RECALL_STEP)
                    return Refuse(why, NotPlayable("a recall at step " + std::to_string(e.step) +
                                                   " of a volley, before the recall is offered (step " +
                                                   std::to_string(ShotRecord::FIRST_RECALL_STEP) + ")"));
                m_recalled = true;
                return true;
            case Kind::Continue:
                if (m_shots == 0) return Refuse(why, NotPlayable("a continue before the first shot"));
                if (m_continued) return Refuse(why, NotPlayable("a second continue (a game has one)"));
                m_continued = true;
                m_inVolley = false;
                return true;
            case Kind::Reseed:
                m_inVolley = false;
                return true;
        }
        return false;
    }
    int32_t shots() const { return m_shots; }

private:
    // Steps count from the shot that started the volley, and only go forward.
    bool InVolleyAt(int32_t step, const char* what, std::string& why)
    {
        if (!m_inVolley || step < 0)
            return Refuse(why, NotPlayable(std::string(what) + " inside a volley that no shot started"));
        if (step < m_lastStep)
            return Refuse(why, NotPlayable(std::string(what) + " at step " + std::to_string(step) + ", after step " +
                                           std::to_string(m_lastStep)));
        m_lastStep = step;
        return true;
    }
    bool m_inVolley = false, m_recalled = false, m_continued = false;
    int32_t m_lastStep = 0, m_shots = 0;
};

// The result a game of these shots can end with: one row a turn (and the first before it), the
// best score raised by the score, at most one coin and one add item a row.
bool CheckResult(const ShotRecord& r, int32_t shots, std::string& why)
{
    const ShotRecord::Result& res = *r.result;
    const int64_t rows = int64_t{shots} + 1;
    const auto bad = [&](const std::string& what) {
        why = NotPlayable(what);
        return false;
    };
    if (res.turns != shots)
        return bad("the result counts " + std::to_string(res.turns) + " turns for " + std::to_string(shots) + " shots");
    if (res.score < 0 || res.score > shots)
        return bad("a score of " + std::to_string(res.score) + " after " + std::to_string(shots) + " turns");
    if (res.best != std::max(r.startBest, res.score))
        return bad("a best score of " + std::to_string(res.best) + " from a start of " + std::to_string(r.startBest) +
                   " and a score of " + std::to_string(res.score));
    if (res.balls < 1 || res.balls > std::min<int64_t>(ShotRecord::MAX_BALLS, 1 + rows))
        return bad(std::to_string(res.balls) + " balls after " + std::to_string(rows) + " rows");
    if (res.coins < r.startCoins || res.coins > r.startCoins + rows)
        return bad(std::to_string(res.coins) + " coins from a start of " + std::to_string(r.startCoins) + " and " +
                   std::to_string(rows) + " rows");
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
    const std::optional<std::string_view> body = SignedBody(text, error);
    if (!body) return std::nullopt;
    const std::vector<std::string_view> lines = SplitLines(*body);
    ShotRecord r;
    if (!ReadHeader(lines, r, error)) return std::nullopt;

    GameLimits limits;
    std::string why;
    for (size_t i = 4; i < lines.size(); ++i) {
        const auto w = Words(lines[i]);
        const bool last = i + 1 == lines.size();
        Event e;
        if (w.empty()) {
            why = "empty line";
        } else if (w[0] == "result") {
            Result res;
            if (!ReadResult(w, res))
                why = "bad result";
            else if (!last)
                why = "lines after the result";
            else
                r.result = res;
        } else if (ReadEvent(w, e, why) && limits.Take(e, why)) {
            r.events.push_back(e);
        }
        if (!why.empty()) {
            error = "line " + std::to_string(i + 1) + ": " + why;
            return std::nullopt;
        }
    }
    if (r.result && !CheckResult(r, limits.shots(), why)) {
        error = "line " + std::to_string(lines.size()) + ": " + why;
        return std::nullopt;
    }
    return r;
}
