#pragma once
// What the command line asks of the game. Every flag also has an environment variable where a
// setting is meant to be deployed rather than typed (the three service settings).
//
//   zimbal [--headless] [--data-dir DIR] [--assets DIR] [--seed N] [--frames N]
//          [--autoplay [--turns T]] [--screenshot FILE --screenshot-frame N]
//          [--ads-game-id ID] [--leaderboard-id ID] [--store-url URL] [--leaderboard-url URL]
//          [--ads never-ready|fail] [--log] [--dev]
//   zimbal resave IN OUT
//   zimbal effects FILE
//   zimbal replay FILE [--headless] [--settings-from DIR] [--window WxH]
//   zimbal manifest DIR
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LaunchOptions {
    enum class Command { Play, Resave, Effects, Replay, Manifest, Help };
    Command command = Command::Play;

    bool headless = false;
    bool log = false;  // keep the engine log on after start (for developers)
    std::string dataDir;
    std::string assetsDir;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    long long frames = -1;  // -1: until the player quits (headless without autoplay: 600)
    bool autoplay = false;
    bool dev = false;  // the developer menu on screen
    int turns = -1;    // -1: play until game over
    std::string screenshot;
    long long screenshotFrame = -1;

    // The three service settings; empty means "take the environment or the built-in fake default".
    std::string adsGameId;
    std::string leaderboardId;
    std::string storeUrl;
    std::string leaderboardUrl;  // the online board's server; empty: ZIMBAL_LEADERBOARD_URL or none
    std::string adsMode;         // "", "never-ready" or "fail": desktop advert testing

    std::string resaveIn, resaveOut;
    std::string effectsFile;
    std::string replayFile;
    // A replay shown as the player sees the game: their settings (colours, aim guide) from this
    // data folder, in a window of this size (0: the default).
    std::string settingsFrom;
    int windowWidth = 0, windowHeight = 0;
    std::string manifestDir;
};

struct ParseResult {
    std::optional<LaunchOptions> options;
    std::string error;  // one line naming the problem when options is empty
};

ParseResult ParseLaunchOptions(const std::vector<std::string>& args);
// The usage text, with the default data folder of this user.
std::string LaunchUsage();
