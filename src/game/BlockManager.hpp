#pragma once
// Owns the field of blocks. Every block is a child of one row container; at the end of every turn
// a new row is made at the top from a table of 16 seven-cell patterns, each cell given a kind and
// a count at random, and the whole container slides down one row. The rows made are the score.
#include <array>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "src/data/BlockType.hpp"
#include "src/framework/Singleton.hpp"

class GameObjectPool;
namespace zb {
class TweenPosition;
class Label;
}  // namespace zb

class BlockManager final : public Singleton<BlockManager> {
    ZB_COMPONENT(BlockManager)
public:
    static constexpr int COLUMNS = 7;
    static constexpr int PATTERNS = 16;
    static constexpr float CELL = 100;  // column and row spacing in field units
    // 1: the cell gets a block. Column 1 is filled in every pattern; a row holds 3 to 6 blocks.
    static constexpr std::array<std::array<int, COLUMNS>, PATTERNS> ROW_PATTERNS{{
        {1, 1, 0, 0, 1, 1, 0},
        {0, 1, 0, 1, 0, 1, 1},
        {0, 1, 1, 0, 1, 1, 0},
        {1, 1, 0, 1, 1, 1, 1},
        {0, 1, 1, 0, 1, 1, 0},
        {1, 1, 0, 1, 1, 0, 1},
        {0, 1, 0, 1, 0, 1, 1},
        {0, 1, 1, 0, 1, 0, 0},
        {1, 1, 0, 1, 1, 0, 1},
        {0, 1, 1, 1, 0, 1, 0},
        {1, 1, 0, 1, 1, 1, 0},
        {1, 1, 0, 1, 0, 1, 1},
        {0, 1, 1, 0, 1, 1, 1},
        {1, 1, 0, 1, 1, 0, 1},
        {0, 1, 1, 1, 0, 1, 1},
        {0, 1, 1, 0, 1, 1, 1},
    }};

    zb::Vector2 m_startPos{-300, 400};  // container position of the first cell of row 0
    zb::Ref<GameObjectPool> m_pool;
    zb::Ref<zb::GameObject> m_makePos;  // the row container
    zb::Ref<zb::TweenPosition> m_tp;    // its slide
    zb::Ref<zb::Label> m_label;         // the score
    int32_t makeCount = 0;
    int32_t m_lastcount = 0;

    // A kind and a count for one cell, as drawn by MakeNewLine; the three flags say whether the
    // row already has a coin, a bomb and an add item, and are updated.
    struct CellChoice {
        BLOCK_TYPE type;
        int32_t count;
        bool isHight;
    };
    static CellChoice ChooseCell(int32_t ballCount, bool& coinMade, bool& bombMade, bool& addMade);

    void MakeNewLine();
    void Init();
    void ResetTp();
    void BlockClear();
    void DeleteUseBlock();
    void FinishMove();
    void MakeSaveBlock(float x, float y, BLOCK_TYPE btype, int32_t count, int32_t maxCount, int32_t isUse);

    void VisitRefs(const zb::RefVisitor& v) override;
    const zb::OperationTable& Operations() const override;
};
