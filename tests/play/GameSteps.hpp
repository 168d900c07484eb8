#pragma once
// What a player does and sees in the game, for the whole-game tests: start a game from the title,
// aim and fire by dragging above the arrow, wait for the turn to end, read the field.
#include <tuple>
#include <vector>

#include "engine/physics2d/Physics2D.hpp"
#include "scene/play/PlayBuild.hpp"
#include "src/game/Ball.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/Block.hpp"
#include "src/game/BlockManager.hpp"
#include "src/game/InGame.hpp"
#include "tests/play/PlayFixture.hpp"

namespace steps {

inline const char* ROWS = "UI Root/Game/Field/Rows";
inline const char* BALLS = "UI Root/Game/Field/BallPool";

// One block as the player sees it (and as it is kept).
struct SeenBlock {
    float x, y;
    int count, countMax;
    BLOCK_TYPE type;
    bool operator==(const SeenBlock&) const = default;
};

inline std::vector<SeenBlock> Field(PlayFixture& game)
{
    std::vector<SeenBlock> out;
    zb::GameObject* rows = game.Object(ROWS);
    for (size_t i = 0; rows && i < rows->childCount(); ++i) {
        zb::GameObject* child = rows->GetChild(i);
        if (!child->activeSelf()) continue;
        const Block* b = child->GetComponent<Block>();
        const zb::Vector3 p = child->transform().localPosition();
        out.push_back({p.x, p.y, b->m_count, b->m_countMax, b->m_blockType});
    }
    return out;
}

inline int FlyingBalls(PlayFixture& game)
{
    int n = 0;
    zb::GameObject* pool = game.Object(BALLS);
    for (size_t i = 0; pool && i < pool->childCount(); ++i) {
        zb::GameObject* child = pool->GetChild(i);
        if (child->activeSelf() && !child->GetComponent<Ball>()->m_isStop) ++n;
    }
    return n;
}

inline float RowsY(PlayFixture& game) { return game.Object(ROWS)->transform().localPosition().y; }

// From the title into a fresh game, up to the first frame in which the player can aim.
inline void StartGame(PlayFixture& game)
{
    game.Click("UI Root/Title/PlayButton");
    ASSERT_TRUE(game.FramesUntil([] { return InGame::Instance()->m_mode == InGame::PLAY; }, 3.0f));
}

// A drag from just above the arrow towards `towards` (UI units relative to the arrow), released.
inline void Fire(PlayFixture& game, zb::Vector2 towards)
{
    const zb::Vector3 arrow = InGame::Instance()->m_arrowObj->transform().position();
    const zb::Vector2 from{arrow.x, arrow.y + 40};
    game.Drag(from, {arrow.x + towards.x, arrow.y + towards.y});
}

// Fires and waits for the next row to have slid into place; false when the game ended first or
// the turn did not end in time.
inline bool PlayTurn(PlayFixture& game, zb::Vector2 towards = {-120, 400})
{
    const int rows = BlockManager::Instance()->makeCount;
    Fire(game, towards);
    const bool turned = game.FramesUntil([&] { return BlockManager::Instance()->makeCount > rows; }, 30.0f);
    game.Seconds(0.6f);  // the slide: 0.2 s delay and 0.3 s move
    return turned && InGame::Instance()->m_mode == InGame::PLAY;
}

// Balls fly through every block (and with blocksPassBottom, blocks through the bottom line):
// turns in which nothing is hit.
inline void BallsMissEverything(bool blocksPassBottom)
{
    zb::Physics2D::IgnoreLayerCollision(BALL_LAYER, play::BLOCK_LAYER);
    if (blocksPassBottom) zb::Physics2D::IgnoreLayerCollision(play::BLOCK_LAYER, 0);
}

}  // namespace steps
