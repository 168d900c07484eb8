// What the effect scripts cost a frame: the whole game's frame on the title and on the game-end
// screen while their sequences run, against the same screen with no sequence running, and the
// effect player's own step with many tracks at once.
//
// Prints:
//   title     frame_us_with=... frame_us_without=... effects_us=... players=... tracks=...
//   game_end  frame_us_with=... frame_us_without=... effects_us=... players=... tracks=...
//   player    tracks=... step_us=... us_per_track=...
// Each frame figure is the median over repeated runs of the first 60 frames of the screen's
// sequences (entrance, and on the game-end screen the coin flight as well), headless at 1/60 s.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "scene/ZimbalScene.hpp"
#include "src/screens/GameMode.hpp"
#include "src/uieff/UIEffPlayerManager.hpp"

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr int FRAMES = 60;
constexpr int RUNS = 40;

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

size_t Tracks()
{
    size_t n = 0;
    for (const auto& p : UIEffPlayerManager::Get()->player) n += p->_Player.size();
    return n;
}

// Median microseconds of one frame over RUNS runs of FRAMES frames, each run started by `start`.
template <class Start>
double FrameCost(zb::Engine& engine, Start start, size_t* players = nullptr, size_t* tracks = nullptr)
{
    std::vector<double> frames;
    for (int run = 0; run < RUNS; ++run) {
        UIEffPlayerManager::Get()->Init();
        start();
        if (players && run == 0) *players = UIEffPlayerManager::Get()->player.size();
        if (tracks && run == 0) *tracks = Tracks();
        for (int f = 0; f < FRAMES; ++f) {
            const auto t0 = Clock::now();
            engine.StepFrame(FRAME_SECONDS);
            frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
    }
    return Median(frames);
}

void Screen(zb::Engine& engine, const char* label, GameMode::SCENEMODE mode, std::vector<const char*> sequences)
{
    GameMode* screens = GameMode::Instance();
    screens->AllClose();
    screens->Show(mode);
    engine.StepFrame(FRAME_SECONDS);
    size_t players = 0, tracks = 0;
    const double with = FrameCost(
        engine,
        [&] {
            for (const char* s : sequences) UIEffPlayerManager::Get()->play(s);
        },
        &players, &tracks);
    const double without = FrameCost(engine, [] {});
    std::printf("%-9s frame_us_with=%.1f frame_us_without=%.1f effects_us=%.1f players=%zu tracks=%zu\n", label, with,
                without, with - without, players, tracks);
}

void PlayerStep(zb::Engine& engine)
{
    // Every sequence of the packed file at once, eight times over: far more than any screen runs.
    UIEffPlayerManager* manager = UIEffPlayerManager::Get();
    std::vector<double> steps;
    size_t tracks = 0;
    for (int run = 0; run < RUNS; ++run) {
        manager->Init();
        for (int copy = 0; copy < 8; ++copy)
            for (const auto& s : UIEffAllSaveData::Get()->_Save_list) manager->play(s->name);
        tracks = Tracks();
        for (int f = 0; f < FRAMES; ++f) {
            const auto t0 = Clock::now();
            manager->Compute();
            steps.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
    }
    manager->Init();
    const double step = Median(steps);
    std::printf("player    tracks=%zu step_us=%.1f us_per_track=%.3f\n", tracks, step,
                tracks ? step / double(tracks) : 0.0);
    (void)engine;
}

}  // namespace

int main()
{
    zb::Log::SetEnabled(false);
    const auto dataDir = std::filesystem::temp_directory_path() / "zimbal_effects_bench";
    std::filesystem::remove_all(dataDir);
    zb::EngineConfig config;
    config.headless = true;
    config.dataDir = dataDir.string();
    config.seed = 1;
    auto engine = std::make_unique<zb::Engine>(config);
    RegisterZimbalScenes(*engine);
    StartZimbal(*engine);  // through the loading screen, as a run starts
    for (int i = 0; i < 600 && engine->activeScene().name() != ZIMBAL_SCENE_NAME; ++i) engine->StepFrame(FRAME_SECONDS);
    if (engine->activeScene().name() != ZIMBAL_SCENE_NAME) {
        std::fprintf(stderr, "effects_bench: the game's scene could not be loaded\n");
        return 1;
    }
    for (int i = 0; i < 120; ++i) engine->StepFrame(FRAME_SECONDS);  // launch, title entrance over
    if (UIEffAllSaveData::Get()->_Save_list.empty()) {
        std::fprintf(stderr, "effects_bench: no effect scripts were read\n");
        return 1;
    }
    Screen(*engine, "title", GameMode::TITLE, {"TitleEntrance"});
    Screen(*engine, "game_end", GameMode::GAME_END, {"GameEndOpen", "CoinReward"});
    PlayerStep(*engine);
    engine.reset();
    std::filesystem::remove_all(dataDir);
    return 0;
}
