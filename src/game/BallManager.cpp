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
#include "src/game/GameRecorder.hpp"
#include "src/game/InGame.hpp"
#include "src/sound/SoundPlayer.hpp"

void BallManager::Awake()
{
    const int layer = zb::Engine::Current().NameToLayer("ball");
    // A negative result, for an unknown name, falls back to layer 0.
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
    m_blockTime = 0;
    m_fireStart = start;
    m_fireDir = dir;
    m_toFire = m_count;
    m_volleySteps = 0;
    m_recallRequested = false;
    m_recalled = false;
    // A soft launch sound, throttled with the other effects.
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlayEff(SoundPlayer::EFF_BALL);
}

int32_t BallManager::StepsOf(float seconds)
{
    const float step = zb::Time::fixedDeltaTime();
    // Adding a half and truncating rounds these positive counts as the game always has; a change
    // of rounding would move a volley's timing and so every recorded game.
    return step > 0 ? static_cast<int32_t>(seconds / step + 0.5f) : 1;  // NOLINT(bugprone-incorrect-roundings)
}

void BallManager::FixedUpdate()
{
    if (!m_isStart) return;
    // Checked before the step is counted, so the number Recall hands to the recorder is the one a
    // replay compares here.
    if (m_recallRequested || m_volleySteps == m_recallAtStep) Recall();
    // Recall may have counted the last ball home and ended the volley.
    if (!m_isStart) return;
    ++m_volleySteps;
    // The first ball leaves 0.1 s after the release, then one every 0.1 s.
    if (m_toFire > 0 && m_volleySteps % StepsOf(FIRE_INTERVAL) == 0) FireNext();
}

void BallManager::FireNext()
{
    GameObjectPool* pool = m_pool.get();
    zb::GameObject* obj = pool ? pool->Pop() : nullptr;
    if (!obj) {
        m_toFire = 0;  // no pool to fire from (logged by the pool); the stall guard ends the turn
        return;
    }
    if (obj->activeSelf()) return;  // in use elsewhere: this ball's slot goes by, the next is taken
    Ball* ball = obj->GetComponent<Ball>();
    if (!ball) return;
    ball->Setting();
    // State is set while the object is still inactive, so its first step sees an armed, moving
    // ball.
    ball->m_isStop = false;
    ball->Set(m_fireStart, m_fireDir);
    obj->SetActive(true);
    // Launched in this step, whichever of the ball and the manager runs its step first.
    ball->Launch();
    m_toFire -= 1;
    // m_allCount feeds the counter text; m_toFire decides whether more balls leave.
    m_allCount -= 1;
}

bool BallManager::CanRecall() const
{
    // At 0.02 s a step this is 5 + 250, so 255 steps after the release.
    return m_isStart && !m_recallRequested && !m_recalled &&
           m_volleySteps >= StepsOf(FIRE_INTERVAL) + StepsOf(RECALL_AFTER_SECONDS);
}

void BallManager::RequestRecall()
{
    if (CanRecall()) m_recallRequested = true;
}

void BallManager::Recall()
{
    m_recallRequested = false;
    m_recallAtStep = -1;
    m_recalled = true;
    if (GameRecorder* recorder = GameRecorder::Instance()) recorder->OnRecall(m_volleySteps);
    const int32_t unfired = m_toFire;
    m_toFire = 0;
    m_allCount = 0;
    if (GameObjectPool* pool = m_pool.get()) {
        zb::GameObject& root = pool->gameObject();
        for (size_t i = 0; i < root.childCount(); ++i) {
            zb::GameObject* child = root.GetChild(i);
            if (!child || !child->activeSelf()) continue;
            // Balls already stopped are passed over: one sliding home is counted when it arrives,
            // and a second Stop would restart its slide.
            if (Ball* ball = child->GetComponent<Ball>(); ball && !ball->m_isStop) ball->Stop();
        }
    }
    // Counts one by one because BallCheck acts on an exact match. With 10 balls, 4 unfired and 6
    // flying, none down yet: the first stopped makes 1, these make 5, and the five slides bring it
    // to 10.
    for (int32_t i = 0; i < unfired && m_isStart; ++i) BallCheck();
}

void BallManager::BallCheck()
{
    m_checkCount += 1;
    // An exact match, so a count beyond m_count starts no second turn end.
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
    // The turn is over: kept now, before the next aim can start.
    if (InGame* game = InGame::Instance()) game->SaveGame();
    co_await zb::NextFrame{};
}

void BallManager::LateUpdate()
{
    if (zb::GameObject* button = m_recallButton.get())
        if (button->activeSelf() != CanRecall()) button->SetActive(CanRecall());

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
        if (m_allCount != m_shownAll || m_addCount != m_shownAdd || m_count != m_shownVolley) {
            label->SetText(CounterText(m_allCount, m_addCount, m_count));
            m_shownAll = m_allCount;
            m_shownAdd = m_addCount;
            m_shownVolley = m_count;
        }
}

std::string BallManager::CounterText(int32_t allCount, int32_t addCount, int32_t volley)
{
    std::string text = "x" + std::to_string(allCount);
    // Only the balls the volley can still take are promised; a full volley says so.
    const int32_t room = volley > 0 ? std::max(0, MAX_BALLS - volley) : addCount;
    const int32_t joining = std::min(addCount, room);
    if (joining > 0) text += " [ffff00]+" + std::to_string(joining);
    if (volley > 0 && int64_t{volley} + addCount >= MAX_BALLS) text += joining > 0 ? " FULL" : " [ffff00]FULL";
    return text;
}

void BallManager::InitSetBall(zb::Vector3 start)
{
    GameObjectPool* pool = m_pool.get();
    if (!pool) return;
    zb::GameObject* obj = pool->Pop();
    // The pool can hand out objects still in use; the limit keeps this from looping forever when
    // all of them are.
    for (int tries = 0; obj && obj->activeSelf() && tries < 64; ++tries) obj = pool->Pop();
    if (!obj || obj->activeSelf()) return;
    Ball* ball = obj->GetComponent<Ball>();
    if (!ball) return;
    ball->Setting();
    // Marked stopped, so it is not counted as a moving ball and its own steps hold it still.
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
    m_toFire = 0;
    m_recallRequested = false;
    m_recallAtStep = -1;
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
        // ClearBall, unlike PushBall, leaves m_checkCount alone, so clearing ends no turn.
        if (Ball* ball = child->GetComponent<Ball>()) ball->ClearBall();
    }
}

void BallManager::VisitRefs(const zb::RefVisitor& v)
{
    v(m_pool);
    v(m_ballCountLabel);
    v(m_firstGameobj);
    v(m_recallButton);
}

const zb::OperationTable& BallManager::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<BallManager>({
        {"Init", &BallManager::Init},
        {"InitSetBall", &BallManager::InitSetBall},
        {"BallCheck", &BallManager::BallCheck},
        {"BallClear", &BallManager::BallClear},
        {"RequestRecall", &BallManager::RequestRecall},
    });
    return table;
}
