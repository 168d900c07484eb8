#include "app/ZimbalApp.hpp"

#include <SDL.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <thread>
#include <vector>

#include "app/AutoPlayer.hpp"
#include "app/ReplayPlayer.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/DataFolder.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/StartupMarks.hpp"
#ifndef __EMSCRIPTEN__
#include "engine/audio/MixerLibrary.hpp"
#include "engine/media/ImageLibrary.hpp"
#include "engine/media/PngLibrary.hpp"
#include "engine/media/TtfLibrary.hpp"
#endif
#include "engine/core/Input.hpp"
#include "engine/platform/ScreenCapture.hpp"
#include "engine/platform/SdlBackend.hpp"
#include "engine/services/DesktopServices.hpp"
#include "scene/ZimbalScene.hpp"
#include "src/framework/FrameWork.hpp"
#include "src/data/GameSettings.hpp"
#include "src/game/GameRecorder.hpp"

namespace {
// Headless runs without the player program stop by themselves: nobody is there to close them.
constexpr long long HEADLESS_FRAMES = 600;
// A replay skipped to its end reads the window's events once in this many undrawn frames.
constexpr long long SKIP_PUMP_FRAMES = 120;
// The player program gives up on a game that has not ended after this long (an hour of play).
constexpr long long AUTOPLAY_FRAME_LIMIT = 60LL * 60 * 60;

// Starts this program again as "zimbal replay FILE" (no shell: the path is one argument as it
// stands), shown as the player sees the game: their settings, a window the size of theirs.
bool WatchInAnotherWindow(const std::string& path)
{
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec || self.empty()) return false;
    zb::Engine& engine = zb::Engine::Current();
    std::vector<std::string> args{self, "replay", path, "--settings-from", engine.persistentDataPath()};
    if (auto* window = dynamic_cast<zb::SdlBackend*>(&engine.backend()); window && window->window()) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window->window(), &w, &h);
        if (w >= 100 && h >= 100) args.insert(args.end(), {"--window", std::to_string(w) + "x" + std::to_string(h)});
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Nobody waits for the window; the child is reaped when it ends.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return true;
}

long long FrameLimit(const LaunchOptions& options)
{
    if (options.frames > 0) return options.frames;
    if (options.autoplay) return AUTOPLAY_FRAME_LIMIT;
    return options.headless ? HEADLESS_FRAMES : -1;
}
}  // namespace

zb::EngineConfig ZimbalEngineConfig(const LaunchOptions& options, const std::string& dataDir)
{
    zb::EngineConfig config;
    config.headless = options.headless;
    config.dataDir = dataDir;
    config.assetsDir = options.assetsDir;
    // Headless runs repeat frame for frame; a person's game gets a fresh draw every start.
    config.seed = options.seedGiven ? options.seed : options.headless ? 1 : std::random_device{}();
    return config;
}

bool OpenZimbal(zb::Engine& engine, const LaunchOptions& options, const zb::SdlBackendOptions& window,
                std::ostream& err)
{
    if (!options.headless) {
#ifndef __EMSCRIPTEN__
        // The libraries the first picture needs open on a thread while SDL connects to the
        // display: the window's GL driver first (the renderer wants it soonest), then SDL_image
        // for the loading screen's pictures. A headless run opens only the libraries it calls,
        // when it calls them.
        zb::SdlBackend::WithoutTypedText();  // keys, touches and a short name: no compose table
        zb::SdlBackend::PreloadLibraries({&zb::ImageLibrary::Get()});
#endif
        auto backend = zb::SdlBackend::Create(engine, window);
        if (!backend) {
            err << "zimbal: no display to open the game window on; run with --headless to play without one\n";
            return false;
        }
        // The libraries the game scene's load needs open on a thread once the loading screen is
        // on screen, not before: on a machine with one core, opening SDL's font and sound
        // companions (some 30 libraries with their codecs) would take the core from the first
        // picture. The sprite sheet is not decoded ahead either: the loading screen uploads it
        // band by band from its file, so that it is never held whole beside the drawer's copy.
#ifndef __EMSCRIPTEN__
        backend->AfterFirstPicture([] {
            zb::LazyLibrary::PreloadInBackground(
                {&zb::PngLibrary::Get(), &zb::TtfLibrary::Get(), &zb::MixerLibrary::Get()});
        });
#endif
        engine.SetBackend(std::move(backend));
    }
    zb::ServiceSettings settings =
        zb::ServiceSettings::FromFlags(options.adsGameId, options.leaderboardId, options.storeUrl, options.adsMode);
    if (!options.leaderboardUrl.empty()) settings.leaderboardUrl = options.leaderboardUrl;
    zb::InstallDesktopServices(engine, settings);
    FrameWork::SetKeepLog(options.log);
    return true;
}

bool StartZimbalScene(zb::Engine& engine, const LaunchOptions& options, std::ostream& err)
{
    RegisterZimbalScenes(engine, ZimbalSceneOptions{options.dev});
    if (!StartZimbal(engine)) {
        err << "zimbal: the game's first scene could not be loaded\n";
        return false;
    }
    return true;
}

int RunZimbal(const LaunchOptions& options, std::ostream& out, std::ostream& err)
{
    zb::StartupMarks::Mark("main");  // the dynamic loader's and the static constructors' work is done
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

    zb::Engine engine(ZimbalEngineConfig(options, dataDir));
    if (!OpenZimbal(engine, options, {}, err)) return 2;  // no window: the run could never be seen
    // In a window, a kept game is watched in a window of its own: the game and its save stay as they are.
    if (!options.headless) GameRecorder::Watcher() = WatchInAnotherWindow;
    if (!StartZimbalScene(engine, options, err)) return 1;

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
        // A still screen waits for the player's input; the player program gives none to wait for.
        if (!player) engine.Rest();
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

void RemoveStaleReplayFolders()
{
#ifdef __EMSCRIPTEN__
    // The web build takes no file locks, so a live replay's folder cannot be told from a stale
    // one: removing either would pull the folder from under a replay running beside this one.
    return;
#endif
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return;
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat st {};
        if (name.rfind(REPLAY_FOLDER_PREFIX, 0) != 0 || ::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        // A running replay holds its folder's lock. A folder without a lock file is one being
        // made just now, unless it is old: a replay killed between making it and claiming it.
        const bool locked = fs::exists(it->path() / zb::DataFolder::LOCK_FILE);
        if (!locked && std::time(nullptr) - st.st_mtime < 60) continue;
        std::string error;
        zb::DataFolder probe;
        if (probe.Claim(it->path().string(), error) != zb::DataFolder::ClaimResult::HELD) continue;
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

int RunReplay(const LaunchOptions& options, std::ostream& out, std::ostream& err)
{
    std::string error;
    std::optional<ShotRecord> record = GameRecorder::ReadFile(options.replayFile, error, true);
    if (record && !record->result) error = "the record holds no finished game (it has no result)";
    if (!record || !record->result) {
        err << "zimbal: " << options.replayFile << " cannot be replayed: " << error << "\n";
        return 2;
    }
    // A folder of its own, so that the replayed game's coins and scores never reach the player's
    // save, claimed as a game's data folder is so that a later replay can tell it from the
    // leftovers of a killed one.
    RemoveStaleReplayFolders();
    std::string folder =
        (std::filesystem::temp_directory_path() / (std::string(REPLAY_FOLDER_PREFIX) + "XXXXXX")).string();
    zb::DataFolder claim;
    if (!::mkdtemp(folder.data()) || claim.Claim(folder, error) != zb::DataFolder::ClaimResult::HELD) {
        err << "zimbal: no folder for the replay could be made in " << std::filesystem::temp_directory_path() << "\n";
        return 1;
    }
    int code = 1;
    {
        LaunchOptions play = options;
        play.dataDir = folder;
        // The player's own settings, so that the game shows in their colours with their aim guide.
        if (!options.settingsFrom.empty()) {
            const std::filesystem::path settings =
                std::filesystem::path(options.settingsFrom) / GameSettings::FILE_NAME;
            std::error_code copyError;
            if (std::filesystem::is_regular_file(settings, copyError))
                std::filesystem::copy_file(settings, std::filesystem::path(folder) / GameSettings::FILE_NAME,
                                           copyError);
        }
        zb::Engine engine(ZimbalEngineConfig(play, folder));
        if (!play.headless) {
            zb::SdlBackendOptions size;
            if (options.windowWidth > 0) {
                size.width = options.windowWidth;
                size.height = options.windowHeight;
            }
            size.title = "Zimbal - replay";
            auto window = zb::SdlBackend::Create(engine, size);
            if (!window) {
                err << "zimbal: no display to open the game window on; run with --headless to replay without one\n";
                std::filesystem::remove_all(folder);
                return 2;
            }
            engine.SetBackend(std::move(window));
        }
        // The continue was earned when the game was played; the replay takes it without an advert.
        // A replay's game end reports nowhere but its own folder: the game was reported when played.
        zb::ServiceSettings settings = zb::ServiceSettings::FromFlags("", "", "", "never-ready");
        settings.leaderboardUrl.clear();
        zb::InstallDesktopServices(engine, settings);
        RegisterZimbalScenes(engine);
        if (!StartZimbal(engine)) {
            err << "zimbal: the game's first scene could not be loaded\n";
        } else {
            ReplayPlayer replay(std::move(*record), out);
            long long frame = 0, lingering = 0;
            // In a window the game-end screen stays a moment before the window closes.
            const long long linger = play.headless ? 0 : 180;
            bool skipping = false;
            while (skipping ? !engine.quitting() : engine.Step()) {
                ++frame;
                if (skipping) {
                    // Undrawn frames at the headless run's fixed time, the window's events now and
                    // then (it may be closed meanwhile), until the game's end can be drawn.
                    if (frame % SKIP_PUMP_FRAMES == 0) engine.PumpEvents();
                    engine.StepFrame(1.0 / 60.0);
                }
                replay.Update(engine);
                if (!skipping && !replay.done() && !play.headless && engine.input().keyPressed(zb::Key::Escape)) {
                    skipping = true;
                    engine.SetDrawing(false);
                }
                if (skipping && replay.done()) {
                    skipping = false;
                    engine.SetDrawing(true);
                }
                if (replay.done() && ++lingering > linger) break;
                if (frame > AUTOPLAY_FRAME_LIMIT) {
                    err << "zimbal: " << options.replayFile
                        << " is refused: not a game these rules play: it had not ended after an hour (" << frame
                        << " frames)\n";
                    code = 2;
                    break;
                }
            }
            // Every way a record can fail to be its game again is a refusal of the record.
            if (replay.done()) {
                code = replay.matched() ? 0 : 2;
                if (!replay.matched())
                    err << "zimbal: " << options.replayFile << " is refused: " << replay.refusal() << "\n";
            }
            engine.Quit();
            engine.Step();
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return code;
}
