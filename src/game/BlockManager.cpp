#include "src/game/BlockManager.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/core/Random.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/TweenPosition.hpp"
#include "src/data/SaveData.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/FieldFeedback.hpp"
#include "src/game/GameRecorder.hpp"
#include "src/game/Block.hpp"
#include "src/game/GameObjectPool.hpp"
#include "src/game/InGame.hpp"

BlockManager::CellChoice BlockManager::ChooseCell(int32_t n, bool& coinMade, bool& bombMade, bool& addMade)
{
    // The draws are made in this order and only as far as needed, so that a seed gives one game.
    if (!coinMade && zb::Random::Range(0, 100) <= 9) {
        coinMade = true;
        return {BLOCK_TYPE::COIN, 1, false};
    }
    if (!bombMade && zb::Random::Range(0, 100) <= 9) {
        bombMade = true;
        return {BLOCK_TYPE::BOMB, 1, false};
    }
    if (zb::Random::Range(0, 100) >= 50 && !addMade) {
        addMade = true;
        return {BLOCK_TYPE::ADD, 1, false};
    }
    if (zb::Random::Range(0, 100) <= 6) return {BLOCK_TYPE::TURN, n + zb::Random::Range(n, 3 * n), true};
    if (zb::Random::Range(0, 100) <= 27) return {BLOCK_TYPE::NORMAL, n + zb::Random::Range(n, 2 * n), true};
    return {BLOCK_TYPE::NORMAL, n + zb::Random::Range(0, n / 3), false};
}

void BlockManager::MakeNewLine()
{
    const int pattern = zb::Random::Range(0, PATTERNS);
    bool coinMade = false, bombMade = false, addMade = false;
    GameObjectPool* pool = m_pool.get();
    zb::GameObject* container = m_makePos.get();
    BallManager* balls = BallManager::Instance();

    for (int i = 0; i < COLUMNS; ++i) {
        if (ROW_PATTERNS[static_cast<size_t>(pattern)][static_cast<size_t>(i)] != 1) continue;
        zb::GameObject* obj = pool ? pool->Pop() : nullptr;
        if (!obj || obj->activeSelf()) continue;  // in use elsewhere: the cell stays empty
        Block* block = obj->GetComponent<Block>();
        if (!block) continue;
        const int32_t n = balls ? balls->m_count : 1;
        const CellChoice c = ChooseCell(n, coinMade, bombMade, addMade);
        block->SetCount(c.count, c.type, c.isHight);
        obj->SetActive(true);
        if (container) obj->SetParent(container);
        obj->transform().SetLocalPosition(
            {m_startPos.x + CELL * static_cast<float>(i), m_startPos.y + CELL * static_cast<float>(makeCount), 0});
    }

    if (zb::TweenPosition* tp = m_tp.get()) {
        tp->SetEnabled(true);
        tp->from = container ? container->transform().localPosition() : zb::Vector3{};
        tp->to = tp->from + zb::Vector3{0, -CELL, 0};
        tp->duration = 0.3f;
        tp->delay = 0.2f;
        tp->ResetToBeginning();
        tp->PlayForward();
    }

    makeCount = zb::AddSaturated(makeCount, 1);
    if (zb::Label* label = m_label.get()) label->SetText(std::to_string(makeCount - 1));
    if (makeCount > 1)
        if (FieldFeedback* feedback = FieldFeedback::Instance()) feedback->ScorePop();
    if (makeCount == 1)
        if (InGame* game = InGame::Instance())
            if (zb::GameObject* hand = game->m_hand.get()) hand->SetActive(true);
    m_lastcount = makeCount - 1;
    DeleteUseBlock();
    if (GameRecorder* recorder = GameRecorder::Instance()) recorder->OnRowMade();

    if (SaveData* save = SaveData::Instance())
        if (save->save.user.bestScore < m_lastcount) {
            save->save.user.bestScore = m_lastcount;
            SaveData::Change();
        }
}

void BlockManager::DeleteUseBlock()
{
    zb::GameObject* container = m_makePos.get();
    if (!container) return;
    GameObjectPool* pool = m_pool.get();
    for (size_t i = 0; i < container->childCount(); ++i) {
        zb::GameObject* child = container->GetChild(i);
        if (!child || !child->activeSelf()) continue;
        const Block* block = child->GetComponent<Block>();
        if (!block || block->m_isUse <= 0 || block->m_blockType != BLOCK_TYPE::BOMB) continue;
        if (pool)
            pool->Push(child);
        else
            child->SetActive(false);
    }
}

void BlockManager::FinishMove()
{
    // A turn's save was written when its row was made; a slide with no save since its row (a
    // fresh game's first row) is saved now, unless a shot fired during the slide is flying.
    InGame* game = InGame::Instance();
    const BallManager* balls = BallManager::Instance();
    if (!game || game->m_savedRows == makeCount || (balls && (balls->m_isStart || balls->m_isTurnEnding))) return;
    game->SaveGame();
}

void BlockManager::Init()
{
    makeCount = 0;
    if (zb::GameObject* container = m_makePos.get()) container->transform().SetLocalPosition({0, 0, 0});
    m_startPos = {-300, 400};
    if (zb::Label* label = m_label.get()) label->SetText("0");
    ResetTp();
}

void BlockManager::ResetTp()
{
    zb::GameObject* container = m_makePos.get();
    if (container) container->transform().SetLocalPosition({0, 0, 0});
    zb::TweenPosition* tp = m_tp.get();
    if (!tp) return;
    tp->SetEnabled(false);
    tp->from = tp->to = container ? container->transform().localPosition() : zb::Vector3{};
    tp->duration = 0.3f;
    tp->delay = 0.2f;
    tp->ResetToBeginning();
}

void BlockManager::BlockClear()
{
    zb::GameObject* container = m_makePos.get();
    if (!container) return;
    // ClearBlock hides blocks but does not move them, so the children stay in place while we walk.
    for (size_t i = 0; i < container->childCount(); ++i) {
        zb::GameObject* child = container->GetChild(i);
        if (!child || !child->activeSelf()) continue;
        if (Block* block = child->GetComponent<Block>()) block->ClearBlock();
    }
}

void BlockManager::MakeSaveBlock(float x, float y, BLOCK_TYPE btype, int32_t count, int32_t maxCount, int32_t isUse)
{
    GameObjectPool* pool = m_pool.get();
    if (!pool) return;
    if (static_cast<int>(btype) < 0 || static_cast<int>(btype) >= BLOCK_TYPE_COUNT) {
        zb::Log::Warning("[BlockManager] saved block of unknown kind " + std::to_string(static_cast<int>(btype)) +
                         " left out");
        return;
    }
    // The pool may hold a shown block twice; a restored block never takes over one in play.
    zb::GameObject* obj = pool->Pop();
    for (int tries = 0; obj && obj->activeSelf() && tries < 64; ++tries) obj = pool->Pop();
    if (!obj || obj->activeSelf()) return;
    Block* block = obj->GetComponent<Block>();
    if (!block) return;
    switch (btype) {
        case BLOCK_TYPE::NORMAL:
            block->SetCount(count, BLOCK_TYPE::NORMAL, false);
            break;
        case BLOCK_TYPE::ADD:
            block->SetCount(1, BLOCK_TYPE::ADD, false);
            break;
        case BLOCK_TYPE::TURN:
            block->SetCount(count, BLOCK_TYPE::TURN, false);
            break;
        case BLOCK_TYPE::COIN:
            block->SetCount(1, BLOCK_TYPE::COIN, false);
            break;
        case BLOCK_TYPE::BOMB:
            block->SetCount(1, BLOCK_TYPE::BOMB, false);
            break;
    }
    block->m_countMax = maxCount;
    // A solid block keeps its look in the kept isUse (see BlockInfo); a bomb its having gone off.
    if (block->IsSolid()) {
        block->RestoreLook(isUse == 1);
    } else {
        block->m_isUse = isUse;
    }
    obj->SetActive(true);
    if (zb::GameObject* container = m_makePos.get()) obj->SetParent(container);
    obj->transform().SetLocalPosition({x, y, 0});
}

void BlockManager::VisitRefs(const zb::RefVisitor& v)
{
    v(m_pool);
    v(m_makePos);
    v(m_tp);
    v(m_label);
}

const zb::OperationTable& BlockManager::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<BlockManager>({
        {"MakeNewLine", &BlockManager::MakeNewLine},
        {"Init", &BlockManager::Init},
        {"ResetTp", &BlockManager::ResetTp},
        {"BlockClear", &BlockManager::BlockClear},
        {"DeleteUseBlock", &BlockManager::DeleteUseBlock},
        {"FinishMove", &BlockManager::FinishMove},
    });
    return table;
}
