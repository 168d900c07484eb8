#include "app/LaunchOptions.hpp"

#include <cstdio>

#include <charconv>

#include "engine/core/DataFolder.hpp"

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out, T min, T max)
{
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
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
           "              [--log] [--dev]\n"
           "       zimbal resave IN OUT\n"
           "       zimbal effects FILE\n"
           "       zimbal replay FILE [--headless] [--settings-from DIR] [--window WxH]\n"
           "       zimbal manifest DIR\n"
           "The save is kept in the data folder, by default " +
           folder +
           "\n"
           "One game at a time per data folder: another start on it exits with status 3.\n";
}

ParseResult ParseLaunchOptions(const std::vector<std::string>& args)
{
    LaunchOptions o;
    auto fail = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
    if (!args.empty() && args[0] == "resave") {
        if (args.size() != 3) return fail("resave needs exactly two arguments: IN OUT");
        o.command = LaunchOptions::Command::Resave;
        o.resaveIn = args[1];
        o.resaveOut = args[2];
        return {o, {}};
    }
    if (!args.empty() && args[0] == "effects") {
        if (args.size() != 2) return fail("effects needs exactly one argument: FILE");
        o.command = LaunchOptions::Command::Effects;
        o.effectsFile = args[1];
        return {o, {}};
    }
    if (!args.empty() && args[0] == "replay") {
        if (args.size() < 2 || args[1].rfind("--", 0) == 0) return fail("replay needs a record file: replay FILE");
        o.command = LaunchOptions::Command::Replay;
        o.replayFile = args[1];
        for (size_t i = 2; i < args.size(); ++i) {
            if (args[i] == "--headless") {
                o.headless = true;
            } else if (args[i] == "--settings-from" && i + 1 < args.size()) {
                o.settingsFrom = args[++i];
            } else if (args[i] == "--window" && i + 1 < args.size()) {
                int w = 0, h = 0;
                char rest = 0;
                if (std::sscanf(args[i + 1].c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 100 || h < 100 ||
                    w > 10000 || h > 10000)
                    return fail("--window takes WIDTHxHEIGHT in points, not '" + args[i + 1] + "'");
                o.windowWidth = w;
                o.windowHeight = h;
                ++i;
            } else {
                return fail("replay takes only --headless, --settings-from DIR and --window WxH after the file, not '" +
                            args[i] + "'");
            }
        }
        return {o, {}};
    }
    if (!args.empty() && args[0] == "manifest") {
        if (args.size() != 2) return fail("manifest needs exactly one argument: DIR");
        o.command = LaunchOptions::Command::Manifest;
        o.manifestDir = args[1];
        return {o, {}};
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.command = LaunchOptions::Command::Help;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--log") {
            o.log = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return fail("--data-dir needs a folder");
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return fail("--assets needs a folder");
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber<std::uint64_t>(v, o.seed, 0, UINT64_MAX))
                return fail("--seed needs a whole number from 0 up");
            o.seedGiven = true;
        } else if (a == "--frames") {
            if (!value(v) || !ParseNumber<long long>(v, o.frames, 1, 1'000'000'000))
                return fail("--frames needs a whole number from 1 up");
        } else if (a == "--turns") {
            if (!value(v) || !ParseNumber<int>(v, o.turns, 1, 1'000'000))
                return fail("--turns needs a whole number from 1 up");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return fail("--screenshot needs a file name");
        } else if (a == "--screenshot-frame") {
            if (!value(v) || !ParseNumber<long long>(v, o.screenshotFrame, 1, 1'000'000'000))
                return fail("--screenshot-frame needs a whole number from 1 up");
        } else if (a == "--ads-game-id") {
            if (!value(o.adsGameId)) return fail("--ads-game-id needs a value");
        } else if (a == "--leaderboard-id") {
            if (!value(o.leaderboardId)) return fail("--leaderboard-id needs a value");
        } else if (a == "--store-url") {
            if (!value(o.storeUrl)) return fail("--store-url needs a value");
        } else if (a == "--ads") {
            if (!value(o.adsMode) || (o.adsMode != "never-ready" && o.adsMode != "fail"))
                return fail("--ads takes never-ready or fail");
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    if (o.turns > 0 && !o.autoplay) return fail("--turns goes with --autoplay");
    if (o.screenshotFrame > 0 && o.screenshot.empty()) return fail("--screenshot-frame goes with --screenshot");
    return {o, {}};
}
