// A player's path through the game in a real window (Xvfb where there is no screen), at a
// phone's 1080 x 1920: keys and mouse buttons arrive as the window's own events, frames come from
// the engine's loop. Each case keeps pictures of what the player sees in $ZIMBAL_SHOT_DIR when it
// is set (named after the case, with $ZIMBAL_SHOT_TAG appended), else nowhere. Skipped without a
// display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/platform/ScreenCapture.hpp"
#include "engine/platform/SdlBackend.hpp"
#include "engine/services/DesktopServices.hpp"
#include "engine/ui/Camera.hpp"
#include "scene/ZimbalScene.hpp"
#include "src/data/SaveData.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/GameRecorder.hpp"
#include "src/game/InGame.hpp"
#include "src/devtools/QVChitMenu.hpp"
#include "play/KeptBlocks.hpp"
#include "play/ScreenPaths.hpp"
#include "ProcessTag.hpp"
#include "tests/WindowExposures.hpp"

namespace fs = std::filesystem;
using namespace screens;

namespace {

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

class PlayerWindow : public ::testing::Test {
protected:
    void Open(int width = 1080, int height = 1920, bool devMenu = false,
              const std::function<void(SaveRecords::Data&)>& saved = {})
    {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        static int serial = 0;
        m_dataDir = fs::temp_directory_path() / ("zimbal_path_" + ProcessTag() + "_" + std::to_string(serial++));
        fs::remove_all(m_dataDir);
        fs::create_directories(m_dataDir);
        if (const char* dir = std::getenv("ZIMBAL_SHOT_DIR"); dir && *dir) {
            m_shotDir = dir;
            fs::create_directories(m_shotDir);
        }
        if (const char* tag = std::getenv("ZIMBAL_SHOT_TAG"); tag && *tag) m_tag = std::string("-") + tag;

        zb::EngineConfig config;
        config.headless = false;
        config.dataDir = m_dataDir.string();
        config.seed = 5;
        m_engine = std::make_unique<zb::Engine>(config);
        zb::SdlBackendOptions window;
        window.width = width;
        window.height = height;
        auto backend = zb::SdlBackend::Create(*m_engine, window);
        ASSERT_TRUE(backend) << "the window opens";
        m_backend = backend.get();
        m_engine->SetBackend(std::move(backend));
        zb::InstallDesktopServices(*m_engine, zb::ServiceSettings::Defaults());
        RegisterZimbalScenes(*m_engine, ZimbalSceneOptions{devMenu});
        ASSERT_TRUE(StartZimbal(*m_engine));
        ASSERT_TRUE(FramesUntil([&] { return m_engine->activeScene().name() == ZIMBAL_SCENE_NAME; }, 600));
        if (saved) {
            saved(SaveData::Instance()->save);
        }
        Frames(60);  // the title's entrance
    }
    void TearDown() override
    {
        m_engine.reset();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::error_code ignored;
        if (!m_dataDir.empty()) fs::remove_all(m_dataDir, ignored);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(m_engine->Step()) << "the window closed";
    }
    template <class Condition>
    bool FramesUntil(Condition condition, int maxFrames)
    {
        for (int i = 0; i < maxFrames && !condition(); ++i)
            if (!m_engine->Step()) return false;
        return condition();
    }
    bool Shown(const std::string& path)
    {
        zb::GameObject* o = zb::GameObject::Find(path);
        return o && o->activeInHierarchy();
    }
    void Shot(const std::string& name)
    {
        if (m_shotDir.empty()) return;
        const fs::path path = m_shotDir / (name + m_tag + ".png");
        EXPECT_TRUE(zb::ScreenCapture::CapturePng(path.string())) << path;
    }

    // A key pressed and let go, as the window's keyboard reports it.
    void Key(SDL_Keycode code, int holdFrames = 1)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(m_backend->window());
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = code;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        Frames(holdFrames);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        Frames(2);
        m_keys.push_back(SDL_GetKeyName(code));
    }

    SDL_Point WindowPointOfUi(zb::Vector2 ui) const
    {
        const zb::Camera* camera = zb::Camera::FindCameraForLayer(UI_LAYER);
        const zb::Vector3 s = camera->WorldToScreenPoint({ui.x, ui.y, 0});
        int ww = 1, wh = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(m_backend->window(), &ww, &wh);
        SDL_GetRendererOutputSize(SDL_GetRenderer(m_backend->window()), &pw, &ph);
        return {int(s.x * float(ww) / float(pw)), int((float(ph) - s.y) * float(wh) / float(ph))};
    }
    void Mouse(Uint32 type, SDL_Point at)
    {
        SDL_WarpMouseInWindow(m_backend->window(), at.x, at.y);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(m_backend->window());
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = at.x;
            e.motion.y = at.y;
        } else {
            e.button.windowID = SDL_GetWindowID(m_backend->window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = at.x;
            e.button.y = at.y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // The button held at `from` (UI units), moved to `to`, and let go there unless `hold`.
    void Drag(zb::Vector2 from, zb::Vector2 to, bool hold = false)
    {
        Mouse(SDL_MOUSEBUTTONDOWN, WindowPointOfUi(from));
        Frames(1);
        for (int i = 1; i <= 8; ++i) {
            Mouse(SDL_MOUSEMOTION, WindowPointOfUi({from.x + (to.x - from.x) * float(i) / 8.0f,
                                                    from.y + (to.y - from.y) * float(i) / 8.0f}));
            Frames(1);
        }
        if (hold) return;
        Mouse(SDL_MOUSEBUTTONUP, WindowPointOfUi(to));
        Frames(1);
    }
    void Click(const std::string& path)
    {
        zb::GameObject* o = zb::GameObject::Find(path);
        ASSERT_TRUE(o && o->activeInHierarchy()) << path << " is not on the screen";
        const zb::Vector3 p = o->transform().position();
        const SDL_Point at = WindowPointOfUi({p.x, p.y});
        Mouse(SDL_MOUSEBUTTONDOWN, at);
        Frames(1);
        Mouse(SDL_MOUSEBUTTONUP, at);
        Frames(2);
    }

    bool AimReady()
    {
        InGame* game = InGame::Instance();
        return game->FieldSettled() && !Shown(GAME + "/GameOver");
    }

    fs::path m_dataDir, m_shotDir;
    std::string m_tag;
    std::unique_ptr<zb::Engine> m_engine;
    zb::SdlBackend* m_backend = nullptr;
    std::vector<std::string> m_keys;  // every key pressed, in order
};

// A kept game to resume: rows made, balls, the firing point and blocks (x, y in the row
// container, count, kind).
void KeptGame(SaveRecords::Data& save, int rows, int balls, float arrowX, std::vector<SaveRecords::BlockInfo> blocks)
{
    save.m_isSave = true;
    save.data.score = rows;
    save.data.ballCount = balls;
    save.data.boxListPosY = -100.0f * float(rows);
    save.data.arrowX = arrowX;
    save.data.arrowY = -450;
    for (auto& b : blocks) b.y -= save.data.boxListPosY;
    save.data.blockList = std::move(blocks);
}

}  // namespace

// ---- keyboard ---------------------------------------------------------------------------------

TEST_F(PlayerWindow, AWholeGameWithKeysAlone)
{
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    Open();
    // The game's own replay window is the app's; here the button only has to be offered.
    GameRecorder::Watcher() = [](const std::string&) { return true; };
    Shot("keys-01-title");
    Key(SDLK_RETURN);
    Frames(30);
    Shot("keys-02-after-enter-on-title");
    ASSERT_TRUE(FramesUntil([&] { return Shown(GAME) && InGame::Instance()->m_mode == InGame::PLAY; }, 200))
        << "Enter on the title starts a game";
    Key(SDLK_f);
    Key(SDLK_f);  // x3
    for (int turn = 0; turn < 120 && !Shown(GAME + "/GameOver"); ++turn) {
        ASSERT_TRUE(FramesUntil([&] { return AimReady() || Shown(GAME + "/GameOver"); }, 60 * 40));
        if (Shown(GAME + "/GameOver")) break;
        Key(turn % 2 ? SDLK_LEFT : SDLK_RIGHT, 10 + turn % 5 * 4);
        if (turn == 1) Shot("keys-03-aiming");
        Key(SDLK_SPACE);
    }
    ASSERT_TRUE(Shown(GAME + "/GameOver")) << "the game ends";
    Frames(40);
    Shot("keys-04-game-over");
    Key(SDLK_DOWN);
    Frames(10);
    Shot("keys-05-game-over-focus-on-end");
    Key(SDLK_RETURN);
    ASSERT_TRUE(FramesUntil([&] { return Shown(GAME_END); }, 120)) << "Enter on END GAME ends the game";
    Frames(60);
    Shot("keys-06-game-end");
    Key(SDLK_RETURN);  // PLAY AGAIN has the focus
    ASSERT_TRUE(FramesUntil([&] { return Shown(GAME) && InGame::Instance()->m_mode == InGame::PLAY; }, 200))
        << "Enter on the game-end screen plays again";
    Key(SDLK_ESCAPE);
    Frames(30);
    Shot("keys-07-pause");
    Key(SDLK_DOWN);
    Key(SDLK_DOWN);
    Key(SDLK_DOWN);
    Frames(10);
    Shot("keys-08-pause-focus-moved");
    std::string pressed;
    for (const auto& k : m_keys) pressed += (pressed.empty() ? "" : " ") + k;
    RecordProperty("keys", pressed);
    std::printf("keys pressed: %s\n", pressed.c_str());
}

// ---- what the player sees ---------------------------------------------------------------------

TEST_F(PlayerWindow, TheScreensAPlayerMeets)
{
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    Open(1080, 1920, false, [](SaveRecords::Data& save) {
        // Resumed at the left wall, with wide counts on each kind of block.
        KeptGame(save, 30, 200, -300,
                 {At(-300, 300, 1234), At(-200, 300, 9999), At(100, 300, 8888, BLOCK_TYPE::TURN),
                  At(0, 200, 1, BLOCK_TYPE::ADD), At(200, 100, 1, BLOCK_TYPE::COIN), At(300, 300, 1, BLOCK_TYPE::BOMB),
                  At(-100, 0, 888)});
        save.user.coin = 50;
        save.user.bestScore = 12;
    });
    Click(TITLE + "/PlayButton");
    ASSERT_TRUE(FramesUntil([&] { return AimReady(); }, 300));
    Frames(60);
    Shot("f03-f04-f10-resumed-at-left-wall");
    // Aim, then back onto the launcher (the shot is taken back there), let go: nothing fires.
    Drag({-300, -400}, {0, 200}, true);
    Frames(5);
    Shot("aim-guide");
    Mouse(SDL_MOUSEMOTION, WindowPointOfUi({-290, -455}));
    Frames(5);
    Shot("cancel-zone-on-launcher");
    Mouse(SDL_MOUSEBUTTONUP, WindowPointOfUi({-290, -455}));
    Frames(5);
    EXPECT_FALSE(BallManager::Instance()->m_isStart) << "let go on the launcher: no shot";
    Drag({-300, -400}, {60, 200});
    for (int i = 1; i <= 8; ++i) {
        Frames(2);
        Shot("hit-" + std::to_string(i));
    }
    ASSERT_TRUE(FramesUntil([&] { return Shown(GAME + "/Hud/RecallButton"); }, 60 * 8));
    Frames(10);
    Shot("f04-recall-button");
    Click(GAME + "/SystemMenu/PauseButton");
    Frames(40);
    Shot("f12-pause-menu");
}

TEST_F(PlayerWindow, AVolleyThatIsFull)
{
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    Open(1080, 1920, false, [](SaveRecords::Data& save) {
        std::vector<SaveRecords::BlockInfo> rings;
        for (int column = -3; column <= 3; ++column)
            rings.push_back(At(100.0f * float(column), -200, 1, BLOCK_TYPE::ADD));
        KeptGame(save, 30, 1000, 0, std::move(rings));
    });
    Click(TITLE + "/PlayButton");
    ASSERT_TRUE(FramesUntil([&] { return AimReady(); }, 300));
    Frames(30);
    Drag({0, -400}, {0, 300});
    Frames(90);
    Shot("f08-full-volley");
}

TEST_F(PlayerWindow, TheShopsAndTheDraw)
{
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    Open(1080, 1920, false, [](SaveRecords::Data& save) {
        save.user.coin = 50;
        save.user.bestScore = 57;
        for (int i : {0, 3, 7, 12}) SaveRecords::UserData::SetItemFlag(save.user.ballList, i, 1);
        SaveRecords::UserData::SetItemFlag(save.user.ballListNew, 12, 1);
    });
    Shot("title");
    Click(TITLE + "/BallShopButton");
    Frames(40);
    Shot("f06-ball-shop-opens");
    Click(BALL_SHOP + "/BackButton");
    Frames(40);
    Click(TITLE + "/BgShopButton");
    Frames(40);
    Shot("f06-scenes-open");
    Click(BG_SHOP + "/Arrows/Right");
    Frames(60);
    Shot("f06-scenes-locked");
    Click(BG_SHOP + "/BackButton");
    Frames(40);
    Click(TITLE + "/LeaderboardButton");
    Frames(20);
    Shot("f01-leaderboard-open");
    Key(SDLK_ESCAPE);
    Frames(20);
    Shot("f01-leaderboard-after-escape");
}

// The still-screen rule, measured: over a few seconds on each screen left alone, the pictures the
// window presented and the CPU time the process used (printed; the counts are held to).
TEST_F(PlayerWindow, StillScreensCostNextToNothing)
{
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    Open(405, 720);
    // A picture the window system asked for (another window uncovered this one) is not counted.
    WindowExposures exposures;
    auto still = [&](const char* what, double seconds) {
        timespec a{}, b{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
        const Uint64 start = SDL_GetTicks64();
        int frames = 0, presented = 0;
        while (double(SDL_GetTicks64() - start) / 1000.0 < seconds) {
            ASSERT_TRUE(m_engine->Step());
            ++frames;
            const bool excused = exposures.ExcusesThisFrame();
            presented += m_backend->presentedNewPicture() && !excused ? 1 : 0;
            m_engine->Rest();
        }
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
        const double cpu = double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) / 1e9;
        std::printf("still %-28s %.0f s: %4d frames, %4d pictures, %.2f s CPU (%.0f ticks, %.1f%% of a core)\n", what,
                    seconds, frames, presented, cpu, cpu * 100, cpu / seconds * 100);
        RecordProperty(what, presented);
        EXPECT_LE(presented, 3) << what << ": the screen redraws while nothing moves";
    };
    // The title's entrance and its few breaths of motion end.
    for (const Uint64 start = SDL_GetTicks64(); SDL_GetTicks64() - start < 10000;) {
        ASSERT_TRUE(m_engine->Step());
        m_engine->Rest();
    }
    still("title", 5);
    Click(TITLE + "/BallShopButton");
    Frames(90);
    still("ball shop", 5);
    Click(BALL_SHOP + "/BackButton");
    Frames(90);
    Click(TITLE + "/BgShopButton");
    Frames(90);
    still("background shop", 5);
    Click(BG_SHOP + "/BackButton");
    Frames(90);
    Click(TITLE + "/PlayButton");
    ASSERT_TRUE(FramesUntil([&] { return AimReady(); }, 300));
    Frames(60);  // the first game's hint is up
    Click(GAME + "/SystemMenu/PauseButton");
    Frames(60);
    still("pause before the first shot", 5);
    Click(GAME + "/SystemMenu/Menu/Card/ResumeButton");
    Frames(10);
    InGame::Instance()->SetGameOver();
    Frames(60);
    still("game-over panel", 5);
    Click(GAME + "/GameOver/EndButton");
    // Its glow turns into place, for a few seconds.
    for (const Uint64 start = SDL_GetTicks64(); SDL_GetTicks64() - start < 12000;) {
        ASSERT_TRUE(m_engine->Step());
        m_engine->Rest();
    }
    still("game end", 5);
    Click(GAME_END + "/GachaButton");
    for (const Uint64 start = SDL_GetTicks64(); SDL_GetTicks64() - start < 5000;) {
        ASSERT_TRUE(m_engine->Step());
        m_engine->Rest();
    }
    still("draw", 5);
}

TEST_F(PlayerWindow, TheEndOfAGame)
{
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    Open(1080, 1920, false, [](SaveRecords::Data& save) {
        // One row from the end: the block at the bottom comes down onto the line.
        KeptGame(save, 40, 3, 0, {At(-100, -360, 40), At(100, -360, 40), At(300, -260, 40)});
        save.user.coin = 30;
        save.user.bestScore = 20;
    });
    Click(TITLE + "/PlayButton");
    ASSERT_TRUE(FramesUntil([&] { return AimReady(); }, 300));
    Drag({0, -400}, {-200, 300});
    ASSERT_TRUE(FramesUntil([&] { return Shown(GAME + "/GameOver"); }, 60 * 20));
    Frames(40);
    Shot("f02-game-over");
    Click(GAME + "/GameOver/EndButton");
    ASSERT_TRUE(FramesUntil([&] { return Shown(GAME_END); }, 120));
    Frames(60);
    Shot("f07-game-end-new-best");
    Click(GAME_END + "/GachaButton");
    Frames(60);
    Shot("f05-draw-short-of-coins");
    Click(GACHA + "/BackButton");
    ASSERT_TRUE(FramesUntil([&] { return Shown(GAME_END); }, 120));
    Frames(60);
    Click(GAME_END + "/CoinAdButton");
    Frames(60 * 6);
    Key(SDLK_RETURN);  // collects the watched advert
    Frames(60);
    Shot("f07-free-coins-used");
    Click(GAME_END + "/GachaButton");
    Frames(60);
    Shot("f05-draw-enough-coins");
}

TEST_F(PlayerWindow, TheDeveloperMenuAfterAResume)
{
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    Open(1080, 1920, true, [](SaveRecords::Data& save) {
        KeptGame(save, 15, 5, 0, {At(-100, 100, 20), At(100, 200, 10)});
    });
    Click(TITLE + "/PlayButton");
    ASSERT_TRUE(FramesUntil([&] { return AimReady(); }, 300));
    Frames(30);
    Shot("f13-developer-menu");
    // The menu's GUI stands at the top left, 1.5 window points to a GUI unit at this size.
    auto gui = [&](float x, float y) {
        const SDL_Point at{int(x * 1.5f), int(y * 1.5f)};
        Mouse(SDL_MOUSEBUTTONDOWN, at);
        Frames(2);
        Mouse(SDL_MOUSEBUTTONUP, at);
        Frames(3);
    };
    gui(135, 60);   // opens it
    gui(135, 180);  // the game over
    ASSERT_TRUE(FramesUntil([&] { return Shown(GAME + "/GameOver"); }, 60));
    Frames(30);
    Click(GAME + "/GameOver/EndButton");
    ASSERT_TRUE(FramesUntil([&] { return Shown(GAME_END); }, 120));
    Frames(90);
    Shot("f13-game-end-after-developer-game-over");
    QVChitMenu::m_lastLog = "ReportLeaderBoard Success";
    Frames(3);
    Shot("f13-status-line");
}

TEST_F(PlayerWindow, ColourBlindMarksAtASmallWindow)
{
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    Open(405, 720, false, [](SaveRecords::Data& save) {
        std::vector<SaveRecords::BlockInfo> blocks;
        const int counts[] = {50, 30, 20, 12, 3, 40, 9};
        for (int i = 0; i < 7; ++i) {
            SaveRecords::BlockInfo b = At(-300.0f + 100.0f * float(i), 200, counts[i] * 10 / 10);
            b.maxCount = 50;
            blocks.push_back(b);
        }
        blocks.push_back(At(-200, 0, 1234, BLOCK_TYPE::TURN));
        blocks.push_back(At(0, 0, 77));
        KeptGame(save, 30, 10, 0, std::move(blocks));
    });
    Click(TITLE + "/PlayButton");
    ASSERT_TRUE(FramesUntil([&] { return AimReady(); }, 300));
    Click(GAME + "/SystemMenu/PauseButton");
    Frames(30);
    Click(GAME + "/SystemMenu/Menu/Card/ColourBlindButton");
    Frames(10);
    Shot("switch-states-405");
    Click(GAME + "/SystemMenu/Menu/Card/ResumeButton");
    Frames(60);
    Shot("colour-blind-405");
}

TEST_F(PlayerWindow, AHitABreakAndABomb)
{
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    Open(1080, 1920, false, [](SaveRecords::Data& save) {
        // Straight above the launcher: a bomb, then a block two hits from breaking, with a big
        // block beside it in the bomb's row.
        KeptGame(save, 30, 6, 0,
                 {At(0, -250, 1, BLOCK_TYPE::BOMB), At(100, -250, 45), At(-100, -250, 2), At(0, -50, 2),
                  At(-200, 100, 12), At(200, 100, 30)});
    });
    Click(TITLE + "/PlayButton");
    ASSERT_TRUE(FramesUntil([&] { return AimReady(); }, 300));
    Frames(30);
    Drag({0, -400}, {0, 200});
    for (int i = 1; i <= 16; ++i) {
        Frames(3);
        char name[32];
        std::snprintf(name, sizeof name, "feel-%02d", i);
        Shot(name);
    }
}
