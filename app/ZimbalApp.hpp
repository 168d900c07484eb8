#pragma once
// Runs the game as the launch options ask: in a window or headless, for a number of frames or
// until the player closes it, played by the player program or by a person.
#include <iosfwd>
#include <string>

#include "app/LaunchOptions.hpp"
#include "engine/core/Engine.hpp"
#include "engine/platform/SdlBackend.hpp"

// Returns the process exit code: 0 after a run, 1 when the window or the scene cannot be made,
// 2 when the data folder cannot be used, 3 when another game holds the data folder (nothing in
// it is touched then). Lines of the player program go to out, problems to err.
int RunZimbal(const LaunchOptions& options, std::ostream& out, std::ostream& err);

// Plays the record file options.replayFile again, in a window or headless, in a data folder of
// its own (the player's save is never touched). Prints the player program's line at the end.
// 0 when the game ended as recorded, 1 when it did not, 2 when the record is refused.
int RunReplay(const LaunchOptions& options, std::ostream& out, std::ostream& err);
// The replays' own data folders in the system's temporary folder, "zimbal-replay-XXXXXX". A
// replay starts by removing those of this user that no running replay holds (a killed one's).
#ifdef __EMSCRIPTEN__
// The web build's replays (under node) take no file locks: a name of their own keeps a desktop
// replay's clean-up of stale folders away from them.
constexpr const char* REPLAY_FOLDER_PREFIX = "zimbal-webreplay-";
#else
constexpr const char* REPLAY_FOLDER_PREFIX = "zimbal-replay-";
#endif
void RemoveStaleReplayFolders();

// The steps of RunZimbal, for a host that runs the frames itself (the browser's page).
// The engine settings for a run with the data folder dataDir.
zb::EngineConfig ZimbalEngineConfig(const LaunchOptions& options, const std::string& dataDir);
// The window (unless headless) and the platform services; false with a line on err when no
// window opens.
bool OpenZimbal(zb::Engine& engine, const LaunchOptions& options, const zb::SdlBackendOptions& window,
                std::ostream& err);
// The game's scenes, and the run started at its first; false with a line on err when it cannot be.
bool StartZimbalScene(zb::Engine& engine, const LaunchOptions& options, std::ostream& err);
