#include "app/ZimbalApp.hpp"

#include <optional>
#include <ostream>
#include <random>

#include "app/AutoPlayer.hpp"
#include "engine/core/Engine.hpp"
#include "engine/platform/DataFolder.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/ScreenCapture.hpp"
#include "engine/platform/SdlBackend.hpp"
#include "engine/services/DesktopServices.hpp"
#include "scene/ZimbalScene.hpp"
#include "src/framework/FrameWork.hpp"

namespace {
// Headless runs without the player program stop by themselves: nobody is there to close them.
constexpr long long HEADLESS_FRAMES = 600;
// The player program gives up on a game that has not ended after this long (an hour of play).
constexpr long long AUTOPLAY_FRAME_LIMIT = 60LL * 60 * 60;

zb::EngineConfig ConfigFrom(const LaunchOptions& options, const std::string& dataDir)
{
    zb::EngineConfig config;
    config.headless = options.headless;
    config.dataDir = dataDir;
    config.assetsDir = options.assetsDir;
    // Headless runs repeat frame for frame; a person's game gets a fresh draw every start.
    config.seed = options.seedGiven ? options.seed : options.headless ? 1 : std::random_device{}();
    return config;
}

long long FrameLimit(const LaunchOptions& options)
{
    if (options.frames > 0) return options.frames;
    if (options.autoplay) return AUTOPLAY_FRAME_LIMIT;
    return options.headless ? HEADLESS_FRAMES : -1;
}
}  // namespace

int RunZimbal(const LaunchOptions& options, std::ostream& out, std::ostream& err)
{
    // A released game prints only the errors the player must know about; --log keeps the engine
    // log on for developers (the application root switches it off again at start otherwise).
    struct LogSwitch {
        bool before = zb::Log::enabled();
        ~LogSwitch() { zb::Log::SetEnabled(before); }
    } restoreOnReturn;
    zb::Log::SetEnabled(options.log);
    // The data folder is claimed before anything is read or written in it, and kept to the end.
    std::string error;
    const std::string dataDir = options.dataDir.empty() ? zb::DataFolder::DefaultPath(error) : options.dataDir;
    if (dataDir.empty()) {
        err << "zimbal: " << error << "; name one with --data-dir DIR\n";
        return 2;
    }
    zb::DataFolder folder;
    switch (folder.Claim(dataDir, error)) {
        case zb::DataFolder::ClaimResult::HELD:
            break;
        case zb::DataFolder::ClaimResult::IN_USE:
            err << "zimbal: Zimbal is already running with the data folder " << dataDir << "\n";
            return 3;
        case zb::DataFolder::ClaimResult::UNUSABLE:
            err << "zimbal: cannot use the data folder " << dataDir << ": " << error << "\n";
            return 2;
    }

    zb::Engine engine(ConfigFrom(options, dataDir));
    if (!options.headless) {
        auto window = zb::SdlBackend::Create(engine);
        if (!window) {
            err << "zimbal: cannot open the game window (no display?); run with --headless to play without one\n";
            return 1;
        }
        engine.SetBackend(std::move(window));
    }
    zb::InstallDesktopServices(engine, zb::ServiceSettings::FromFlags(options.adsGameId, options.leaderboardId,
                                                                      options.storeUrl, options.adsMode));
    FrameWork::SetKeepLog(options.log);
    RegisterZimbalScene(engine);
    if (!engine.LoadScene(ZIMBAL_SCENE_NAME)) {
        err << "zimbal: the game's scene could not be loaded\n";
        return 1;
    }

    std::optional<AutoPlayer> player;
    if (options.autoplay) player.emplace(engine.config().seed, options.turns, out);

    const long long frameLimit = FrameLimit(options);
    long long screenshotFrame = options.screenshotFrame;
    if (!options.screenshot.empty() && screenshotFrame <= 0) screenshotFrame = frameLimit > 0 ? frameLimit : 60;
    bool screenshotWritten = false;

    long long frame = 0;
    while (engine.Step()) {
        ++frame;
        if (player) player->Update(engine);
        if (!options.screenshot.empty() && frame == screenshotFrame)
            screenshotWritten = zb::ScreenCapture::CapturePng(options.screenshot);
        const bool finished = (player && player->done()) || (frameLimit > 0 && frame >= frameLimit);
        if (finished) break;
    }
    // A game the player program did not finish still gets its line, and the save is written at quit.
    if (player && !player->done()) err << "zimbal: the player program stopped after " << frame << " frames\n";
    engine.Quit();
    engine.Step();

    if (!options.screenshot.empty() && !screenshotWritten) {
        err << "zimbal: no screenshot was written to " << options.screenshot << "\n";
        return 1;
    }
    return 0;
}
