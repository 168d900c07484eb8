#pragma once
// The volley the frame benches measure: the Zimbal scene resumes a kept game of seven full rows
// with N balls, the volley is fired by a finger through the engine's input queue at x3, the
// floor's stop is switched off so that every ball stays in flight, and once all N fly the speed
// button picks the case's time scale. game_bench runs it headless, the browser's frame bench in
// the page (both in bench/).

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Button.hpp"
#include "engine/core/ClickDispatcher.hpp"
#include "src/data/SaveData.hpp"
#include "src/game/Ball.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/BlockManager.hpp"
#include "src/game/CheckDown.hpp"
#include "src/game/InGame.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace fullvolley {

inline constexpr double FRAME_SECONDS = 1.0 / 60.0;
inline constexpr int ROWS = 7;                   // one more row and the oldest reaches the bottom line
inline constexpr int32_t BLOCK_COUNT = 9999999;  // hits a block takes; no run of a bench wears it down

inline const char* const FAST_BUTTON = "UI Root/Game/Hud/FastButton";
inline const char* const FLOOR = "UI Root/Game/Field/Floor";
inline const char* const BALL_POOL = "UI Root/Game/Field/BallPool";

inline zb::GameObject* ObjectAt(zb::Engine& engine, const std::string& path)
{
    const std::string rootName = path.substr(0, path.find('/'));
    for (auto& root : engine.activeScene().roots())
        if (root->name() == rootName)
            return rootName.size() == path.size() ? root.get() : root->FindChild(path.substr(rootName.size() + 1));
    return nullptr;
}

inline bool Press(zb::Engine& engine, const char* path)
{
    zb::GameObject* object = ObjectAt(engine, path);
    zb::Button* button = object ? object->GetComponent<zb::Button>() : nullptr;
    if (!button) return false;
    zb::ClickDispatcher::Dispatch(*object, zb::ClickKind::Click, button->onClick);
    return true;
}

inline int FlyingBalls(zb::Engine& engine)
{
    zb::GameObject* pool = ObjectAt(engine, BALL_POOL);
    int flying = 0;
    for (std::size_t i = 0; pool && i < pool->childCount(); ++i) {
        const zb::GameObject* child = pool->GetChild(i);
        const Ball* ball = child->GetComponent<Ball>();
        if (child->activeSelf() && ball && !ball->m_isStop) ++flying;
    }
    return flying;
}

// The fullest row the row maker can make: the pattern of its table with the most blocks.
inline const std::array<int, BlockManager::COLUMNS>& FullestRow()
{
    const auto blocks = [](const std::array<int, BlockManager::COLUMNS>& row) {
        return std::count(row.begin(), row.end(), 1);
    };
    const auto* fullest = &BlockManager::ROW_PATTERNS[0];
    for (const auto& row : BlockManager::ROW_PATTERNS)
        if (blocks(row) > blocks(*fullest)) fullest = &row;
    return *fullest;
}

// The kept game the case resumes: seven of the fullest rows, laid out as the row maker places
// them, all of normal blocks with a count that outlasts the run.
inline void WriteFullField(SaveData& save, const BlockManager& rows, int balls)
{
    auto& game = save.save.data;
    game = {};
    game.score = ROWS;
    game.ballCount = balls;
    game.boxListPosY = -BlockManager::CELL * ROWS;
    game.arrowX = 0;
    game.arrowY = Ball::REST_Y;
    const auto& pattern = FullestRow();
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < BlockManager::COLUMNS; ++col) {
            if (pattern[static_cast<std::size_t>(col)] != 1) continue;
            SaveData::BlockInfo block;
            block.x = rows.m_startPos.x + BlockManager::CELL * static_cast<float>(col);
            block.y = rows.m_startPos.y + BlockManager::CELL * static_cast<float>(row);
            block.count = block.maxCount = BLOCK_COUNT;
            block.blockType = BLOCK_TYPE::NORMAL;
            game.blockList.push_back(block);
        }
    }
    save.save.m_isSave = true;
}

template <class Condition>
bool FramesUntil(zb::Engine& engine, Condition condition, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        engine.StepFrame(FRAME_SECONDS);
    }
    return condition();
}

inline void Frames(zb::Engine& engine, int count)
{
    for (int i = 0; i < count; ++i) engine.StepFrame(FRAME_SECONDS);
}

// A finger put down just above the arrow, moved up and to the left over six frames, lifted.
inline void FireVolley(zb::Engine& engine)
{
    InGame* game = InGame::Instance();
    const zb::Vector2 arrow = game->ArrowScreenPosition();
    const zb::Vector2 from{arrow.x, arrow.y + 40};
    const zb::Vector2 to{arrow.x - 230, arrow.y + 500};
    engine.input().Queue({zb::PointerEventKind::Down, from});
    Frames(engine, 1);
    for (int i = 1; i <= 6; ++i) {
        const float t = static_cast<float>(i) / 6.0f;
        engine.input().Queue({zb::PointerEventKind::Move, from + (to - from) * t});
        Frames(engine, 1);
    }
    engine.input().Queue({zb::PointerEventKind::Up, to});
    Frames(engine, 1);
}

// The scene loaded, the kept game written and resumed, the volley fired and all its balls out at
// the time scale asked for (1, 2 or 3) after warmFrames more frames: "" then, else what failed.
inline std::string Start(zb::Engine& engine, int balls, float scale, int warmFrames)
{
    SaveData* save = SaveData::Instance();
    BlockManager* rows = BlockManager::Instance();
    if (!save || !rows) return "no save data or no row maker";
    WriteFullField(*save, *rows, balls);

    // The kept game resumes by itself on the first frame, as when the app starts again; the
    // title (and its play button) never shows.
    if (!FramesUntil(
            engine, [] { return InGame::Instance()->m_mode == InGame::PLAY; }, 180))
        return "the kept game did not resume";
    Frames(engine, 30);

    // The volley is fired at x3 so a thousand balls are out in half a minute of game time.
    Press(engine, FAST_BUTTON);
    Press(engine, FAST_BUTTON);
    if (zb::Time::timeScale() != 3.0f) return "the speed button did not reach x3";

    zb::GameObject* floor = ObjectAt(engine, FLOOR);
    CheckDown* stop = floor ? floor->GetComponent<CheckDown>() : nullptr;
    if (!stop) return "no floor stop";
    stop->SetEnabled(false);

    FireVolley(engine);
    BallManager* manager = BallManager::Instance();
    if (!manager->m_isStart) return "the drag did not fire a volley";
    const int launchFrames = static_cast<int>(balls * BallManager::FIRE_INTERVAL / (3 * FRAME_SECONDS)) + 120;
    if (!FramesUntil(
            engine, [&] { return manager->m_allCount == 0; }, launchFrames))
        return "the volley did not get all its balls out";

    while (zb::Time::timeScale() != scale) {
        if (!Press(engine, FAST_BUTTON)) return "no speed button";
    }
    Frames(engine, warmFrames);
    if (FlyingBalls(engine) != balls) return "not all balls are in flight";
    return "";
}

}  // namespace fullvolley
