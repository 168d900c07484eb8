#include "app/LaunchOptions.hpp"

#include <charconv>
#include <cstdio>
#include <limits>

#include "engine/core/DataFolder.hpp"

namespace {
// Accepts text only if the whole of it is a number from min to max, and writes out only then, so a
// refused value leaves the default in place. from_chars skips no spaces and takes no plus sign: "
// 12", "+12" and an empty text are refused, and so is "-1" for an unsigned T.
template <class T>
bool ParseNumber(const std::string& text, T& out, T min, T max)
{
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test catches trailing characters: "60s" reads as 60 but stops one short of the end.
    // A number too large for T is reported in ec rather than wrapped.
    if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max) return false;
    out = value;
    return true;
}
}  // namespace

std::string LaunchUsage()
{
    std::string error;
    std::string folder = zb::DataFolder::DefaultPath(error);
    if (folder.empty()) folder = "none on this system (" + error + ")";
    return "usage: zimbal [--headless] [--data-dir DIR] [--assets DIR] [--seed N] [--frames N]\n"
           "              [--autoplay [--turns T]] [--screenshot FILE [--screenshot-frame N]]\n"
           "              [--ads-game-id ID] [--leaderboard-id ID] [--store-url URL] [--ads never-ready|fail]\n"
           "              [--leaderboard-url URL] [--log] [--dev]\n"
           "       zimbal resave IN OUT\n"
           "       zimbal effects FILE\n"
           "       zimbal replay FILE [--headless] [--settings-from DIR] [--window WxH]\n"
           "       zimbal manifest DIR\n"
           "The save is kept in the data folder, by default " +
           folder +
           "\n"
           "One game at a time per data folder: another start on it exits with status 3.\n";
}

namespace {

using Args = std::vector<std::string>;
ParseResult Fail(std::string why) { return ParseResult{std::nullopt, std::move(why)}; }

// ---- The tools: a first word and exactly their own arguments.

struct Tool {
    const char* name;
    ParseResult (*parse)(const Args& args);  // args[0] is the tool's name
};

ParseResult ParseResave(const Args& args)
{
    if (args.size() != 3) return Fail("resave needs exactly two arguments: IN OUT");
    LaunchOptions o;
    o.command = LaunchOptions::Command::Resave;
    o.resaveIn = args[1];
    o.resaveOut = args[2];
    return {o, {}};
}

ParseResult ParseEffects(const Args& args)
{
    if (args.size() != 2) return Fail("effects needs exactly one argument: FILE");
    LaunchOptions o;
    o.command = LaunchOptions::Command::Effects;
    o.effectsFile = args[1];
    return {o, {}};
}

ParseResult ParseReplay(const Args& args)
{
    if (args.size() < 2 || args[1].rfind("--", 0) == 0) return Fail("replay needs a record file: replay FILE");
    LaunchOptions o;
    o.command = LaunchOptions::Command::Replay;
    o.replayFile = args[1];
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--headless") {
            o.headless = true;
        } else if (args[i] == "--settings-from" && i + 1 < args.size() && !args[i + 1].empty()) {
            o.settingsFrom = args[++i];
        } else if (args[i] == "--window" && i + 1 < args.size()) {
            int w = 0, h = 0;
            char rest = 0;
            if (std::sscanf(args[i + 1].c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 100 || h < 100 || w > 10000 ||
                h > 10000)
                return Fail("--window takes WIDTHxHEIGHT in points, not '" + args[i + 1] + "'");
            o.windowWidth = w;
            o.windowHeight = h;
            ++i;
        } else {
            return Fail("replay takes only --headless, --settings-from DIR and --window WxH after the file, not '" +
                        args[i] + "'");
        }
    }
    return {o, {}};
}

ParseResult ParseManifest(const Args& args)
{
    if (args.size() != 2) return Fail("manifest needs exactly one argument: DIR");
    LaunchOptions o;
    o.command = LaunchOptions::Command::Manifest;
    o.manifestDir = args[1];
    return {o, {}};
}

constexpr Tool TOOLS[] = {
    {"resave", ParseResave},
    {"effects", ParseEffects},
    {"replay", ParseReplay},
    {"manifest", ParseManifest},
};

// ---- The game's flags: one row each. A flag with a value takes the next argument, which may
// not look like a flag; `set` takes the value or refuses it, and `needs` says what it needs.

struct Flag {
    const char* name;
    const char* needs;  // nullptr: a switch without a value
    bool (*set)(LaunchOptions& o, const std::string& value);
};

// A folder or a file named on the command line: an empty name would mean none at all, which is
// refused rather than taken for the default.
bool SetPath(std::string& out, const std::string& value)
{
    out = value;
    return !value.empty();
}

const Flag FLAGS[] = {
    {"--help", nullptr,
     [](LaunchOptions& o, const std::string&) { return o.command = LaunchOptions::Command::Help, true; }},
    {"-h", nullptr,
     [](LaunchOptions& o, const std::string&) { return o.command = LaunchOptions::Command::Help, true; }},
    {"--headless", nullptr, [](LaunchOptions& o, const std::string&) { return o.headless = true; }},
    {"--log", nullptr, [](LaunchOptions& o, const std::string&) { return o.log = true; }},
    {"--autoplay", nullptr, [](LaunchOptions& o, const std::string&) { return o.autoplay = true; }},
    {"--dev", nullptr, [](LaunchOptions& o, const std::string&) { return o.dev = true; }},
    {"--data-dir", "a folder", [](LaunchOptions& o, const std::string& v) { return SetPath(o.dataDir, v); }},
    {"--assets", "a folder", [](LaunchOptions& o, const std::string& v) { return SetPath(o.assetsDir, v); }},
    {"--seed", "a whole number from 0 up",
     [](LaunchOptions& o, const std::string& v) {
         return o.seedGiven = ParseNumber<std::uint64_t>(v, o.seed, 0, UINT64_MAX);
     }},
    {"--frames", "a whole number from 1 up",
     [](LaunchOptions& o, const std::string& v) { return ParseNumber<long long>(v, o.frames, 1, 1'000'000'000); }},
    {"--turns", "a whole number from 1 up",
     [](LaunchOptions& o, const std::string& v) { return ParseNumber<int>(v, o.turns, 1, 1'000'000); }},
    {"--screenshot", "a file name", [](LaunchOptions& o, const std::string& v) { return SetPath(o.screenshot, v); }},
    {"--screenshot-frame", "a whole number from 1 up",
     [](LaunchOptions& o, const std::string& v) {
         return ParseNumber<long long>(v, o.screenshotFrame, 1, 1'000'000'000);
     }},
    // Empty service settings mean "the environment's or the built-in fake one".
    {"--ads-game-id", "a value", [](LaunchOptions& o, const std::string& v) { return o.adsGameId = v, true; }},
    {"--leaderboard-id", "a value", [](LaunchOptions& o, const std::string& v) { return o.leaderboardId = v, true; }},
    {"--store-url", "a value", [](LaunchOptions& o, const std::string& v) { return o.storeUrl = v, true; }},
    {"--leaderboard-url", "a value", [](LaunchOptions& o, const std::string& v) { return o.leaderboardUrl = v, true; }},
    {"--ads", "never-ready or fail",
     [](LaunchOptions& o, const std::string& v) {
         o.adsMode = v;
         return v == "never-ready" || v == "fail";
     }},
};

ParseResult ParseGameFlags(const Args& args)
{
    LaunchOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const Flag* flag = nullptr;
        for (const Flag& f : FLAGS)
            if (args[i] == f.name) flag = &f;
        if (!flag) return Fail("unknown option '" + args[i] + "'");
        if (flag->needs) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0 || !flag->set(o, args[i + 1]))
                return Fail(std::string(flag->name) + " needs " + flag->needs);
            ++i;
        } else {
            flag->set(o, {});
        }
    }
    return {o, {}};
}

// Flags that only mean something with another one.
ParseResult CheckCombinations(LaunchOptions o)
{
    if (o.turns > 0 && !o.autoplay) return Fail("--turns goes with --autoplay");
    if (o.screenshotFrame > 0 && o.screenshot.empty()) return Fail("--screenshot-frame goes with --screenshot");
    return {o, {}};
}

}  // namespace

ParseResult ParseLaunchOptions(const std::vector<std::string>& args)
{
    if (!args.empty())
        for (const Tool& tool : TOOLS)
            if (args[0] == tool.name) return tool.parse(args);
    ParseResult flags = ParseGameFlags(args);
    if (!flags.options) return flags;
    return CheckCombinations(*flags.options);
}
