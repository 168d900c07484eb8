#include "src/game/BallManager.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/core/Engine.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Label.hpp"
#include "src/game/Ball.hpp"
#include "src/game/BlockManager.hpp"
#include "src/game/GameObjectPool.hpp"

void BallManager::Awake()
{
    const int layer = zb::Engine::Current().NameToLayer("ball");
    m_ballLayer = layer >= 0 ? layer : 0;
}

void BallManager::SetBall(zb::Vector3 start, zb::Vector2 dir)
{
    if (m_isStart || m_isTurnEnding) return;
    if (GameObjectPool* pool = m_pool.get())
        if (zb::GameObject* resting = m_firstGameobj.get(); resting && resting->activeSelf()) pool->Push(resting);
    m_isStart = true;
    m_isFirstDown = false;
    m_checkCount = 0;
    StartCoroutine(StartBall(start, dir, m_count));
}

zb::Routine BallManager::StartBall(zb::Vector3 start, zb::Vector2 dir, int32_t count)
{
    m_blockTime = 0;
    int32_t fired = 0;
    co_await zb::WaitForSeconds{FIRE_INTERVAL};
    for (;;) {
        GameObjectPool* pool = m_pool.get();
        zb::GameObject* obj = pool ? pool->Pop() : nullptr;
        if (!obj) co_return;  // no pool to fire from (logged by the pool); the stall guard ends the turn
        if (!obj->activeSelf()) {
            if (Ball* ball = obj->GetComponent<Ball>()) {
                ball->Setting();
                ball->m_isStop = false;
                ball->Set(start, dir);
                obj->SetActive(true);
                fired += 1;
                m_allCount -= 1;
                if (fired >= count) {
                    co_await zb::NextFrame{};
                    co_return;
                }
            }
        }
        co_await zb::WaitForSeconds{FIRE_INTERVAL};
    }
}

void BallManager::BallCheck()
{
    m_checkCount += 1;
    if (m_checkCount == m_count) StartCoroutine(InitState());
}

zb::Routine BallManager::InitState()
{
    m_isStart = false;
    m_isTurnEnding = true;
    co_await zb::WaitForSeconds{0.2f};
    m_checkCount = 0;
    m_isFirstDown = false;
    if (m_addCount > 0) {
        m_count = static_cast<int32_t>(std::min<int64_t>(int64_t{m_count} + m_addCount, MAX_BALLS));
        m_addCount = 0;
    }
    m_allCount = m_count;
    if (BlockManager* blocks = BlockManager::Instance()) blocks->MakeNewLine();
    m_isTurnEnding = false;
    co_await zb::NextFrame{};
}

void BallManager::LateUpdate()
{
    if (m_aliveBallCount > 0 || !m_isStart) {
        m_blockTime = 0;
    } else if (m_checkCount < m_count) {
        m_blockTime += zb::Time::deltaTime();
        if (m_blockTime > STALL_SECONDS) {
            m_blockTime = 0;
            m_checkCount = m_count;
            StartCoroutine(InitState());
        }
    }
    m_aliveBallCount = 0;

    if (zb::Label* label = m_ballCountLabel.get())
        if (m_allCount != m_shownAll || m_addCount != m_shownAdd) {
            label->SetText(CounterText(m_allCount, m_addCount));
            m_shownAll = m_allCount;
            m_shownAdd = m_addCount;
        }
}

std::string BallManager::CounterText(int32_t allCount, int32_t addCount)
{
    std::string text = "x" + std::to_string(allCount);
    if (addCount > 0) text += " [ffff00]+" + std::to_string(addCount);
    return text;
}

void BallManager::InitSetBall(zb::Vector3 start)
{
    GameObjectPool* pool = m_pool.get();
    if (!pool) return;
    zb::GameObject* obj = pool->Pop();
    for (int tries = 0; obj && obj->activeSelf() && tries < 64; ++tries) obj = pool->Pop();
    if (!obj || obj->activeSelf()) return;
    Ball* ball = obj->GetComponent<Ball>();
    if (!ball) return;
    ball->Setting();
    ball->m_isStop = true;
    ball->Set(start, {0, 0});
    obj->SetActive(true);
    m_firstGameobj = obj;
}

void BallManager::Init()
{
    m_isStart = false;
    m_isTurnEnding = false;
    m_isFirstDown = false;
    m_count = 1;
    m_allCount = 1;
    m_addCount = 0;
    m_checkCount = 0;
    m_firstPos = {0, 0, 0};
    // Only a ball still shown goes back: one already in the pool would be held twice.
    if (zb::GameObject* resting = m_firstGameobj.get(); resting && resting->activeSelf())
        if (GameObjectPool* pool = m_pool.get()) pool->Push(resting);
    // A volley or turn end still under way belongs to the game that is being left.
    StopAllCoroutines();
}

void BallManager::BallClear()
{
    GameObjectPool* pool = m_pool.get();
    if (!pool) return;
    zb::GameObject& root = pool->gameObject();
    for (size_t i = 0; i < root.childCount(); ++i) {
        zb::GameObject* child = root.GetChild(i);
        if (!child || !child->activeSelf()) continue;
        if (Ball* ball = child->GetComponent<Ball>()) ball->ClearBall();
    }
}

void BallManager::VisitRefs(const zb::RefVisitor& v)
{
    v(m_pool);
    v(m_ballCountLabel);
    v(m_firstGameobj);
}

const zb::OperationTable& BallManager::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<BallManager>({
        {"Init", &BallManager::Init},
        {"InitSetBall", &BallManager::InitSetBall},
        {"BallCheck", &BallManager::BallCheck},
        {"BallClear", &BallManager::BallClear},
    });
    return table;
}
