#include "server/RequestRules.hpp"

#include "engine/services/DisplayName.hpp"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace zs {

namespace {

constexpr int64_t SECONDS_PER_DAY = 86400;

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int64_t YearOfDay(int64_t days)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

// Monday is 0.
int64_t WeekdayOfDay(int64_t days) { return ((days % 7) + 7 + 3) % 7; }  // 1970-01-01 was a Thursday

// ISO weeks belong to the year of their Thursday.
void IsoWeek(int64_t days, int& year, int& week)
{
    const int64_t thursday = days - WeekdayOfDay(days) + 3;
    const int64_t y = YearOfDay(thursday);
    year = static_cast<int>(y);
    week = static_cast<int>((thursday - DaysFromCivil(y, 1, 1)) / 7 + 1);
}

int WeeksInYear(int year)
{
    int y = 0, w = 0;
    IsoWeek(DaysFromCivil(year, 12, 28), y, w);  // 28 December is always in the year's last week
    return w;
}

bool Digits(std::string_view s, int& value)
{
    const char* first = s.data();
    const char* last = s.data() + s.size();
    for (char c : s)
        if (c < '0' || c > '9') return false;
    auto [end, ec] = std::from_chars(first, last, value);
    return !s.empty() && ec == std::errc() && end == last;
}

}  // namespace

std::string WeekBoardName(int64_t unixSeconds)
{
    int64_t days = unixSeconds / SECONDS_PER_DAY;
    if (unixSeconds % SECONDS_PER_DAY < 0) --days;
    int year = 0, week = 0;
    IsoWeek(days, year, week);
    char text[32];
    std::snprintf(text, sizeof text, "week-%04d-%02d", year, week);
    return text;
}

std::optional<Board> ParseBoard(std::string_view name)
{
    if (name == "all") return Board{"all", false, 0, 0};
    // week-YYYY-WW
    if (name.size() != 12 || name.substr(0, 5) != "week-" || name[9] != '-') return std::nullopt;
    int year = 0, week = 0;
    if (!Digits(name.substr(5, 4), year) || !Digits(name.substr(10, 2), week)) return std::nullopt;
    if (year < 2000 || week < 1 || week > WeeksInYear(year)) return std::nullopt;
    return Board{std::string(name), true, year, week};
}

bool IsPlayerId(std::string_view id)
{
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NameProblem(std::string_view name) { return zb::DisplayNameProblem(name); }

SubmissionParse ParseSubmission(std::string_view body)
{
    using nlohmann::json;
    const json doc = json::parse(body.begin(), body.end(), nullptr, false);
    if (doc.is_discarded()) return {std::nullopt, "the body is not JSON"};
    if (!doc.is_object()) return {std::nullopt, "the body is not a JSON object"};
    Submission s;
    for (auto [key, out] : {std::pair{"player", &s.player}, {"name", &s.name}, {"record", &s.record}}) {
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_string())
            return {std::nullopt, std::string("\"") + key + "\" is missing or not a string"};
        *out = it->get<std::string>();
    }
    if (!IsPlayerId(s.player)) return {std::nullopt, "\"player\" is not 32 lowercase hexadecimal digits"};
    if (std::string problem = NameProblem(s.name); !problem.empty()) return {std::nullopt, problem};
    if (s.record.empty()) return {std::nullopt, "\"record\" is empty"};
    return {std::move(s), {}};
}

std::optional<int> ParseLimit(std::string_view text, int fallback)
{
    if (text.empty()) return fallback;
    int value = 0;
    if (!Digits(text, value) || value < 1 || value > 100) return std::nullopt;
    return value;
}

}  // namespace zs
