#pragma once
// Fires a volley: on the player's release it launches the volley's balls one every 0.1 s from the
// firing point along the aim, counts them home, and when all are back ends the turn (collected
// balls join, a new row is made). A turn also ends after 3 s without a moving ball.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Coroutine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "src/framework/Singleton.hpp"

class GameObjectPool;
namespace zb {
class Label;
}

class BallManager final : public Singleton<BallManager> {
    ZB_COMPONENT(BallManager)
public:
    zb::Ref<GameObjectPool> m_pool;  // shown balls are children of its object
    zb::Ref<zb::Label> m_ballCountLabel;
    int32_t m_count = 1;       // balls per volley
    int32_t m_allCount = 1;    // balls of this volley not yet fired
    int32_t m_addCount = 0;    // balls collected this turn
    int32_t m_checkCount = 0;  // balls of this volley counted home
    bool m_isStart = false;    // a volley is running
    // From the last ball home until the new row is made and the collected balls are added: the
    // turn is still ending, and no shot may start (it would fire the old count into a field that
    // is about to move).
    bool m_isTurnEnding = false;
    bool m_isFirstDown = false;
    zb::Vector3 m_firstPos;                  // the firing point
    zb::Ref<zb::GameObject> m_firstGameobj;  // the ball resting at the firing point
    int32_t m_aliveBallCount = 0;            // balls still moving, counted by this frame's physics steps
    float m_blockTime = 0;                   // seconds without a moving ball while balls are missing

    static constexpr float FIRE_INTERVAL = 0.1f;  // seconds of game time between two balls
    // The volley grows by the balls collected, up to this many (a turn of them already takes
    // over a minute and a half); a kept game with more cannot be played.
    static constexpr int32_t MAX_BALLS = 1000;
    static constexpr float STALL_SECONDS = 3.0f;
    int m_ballLayer = 0;  // the layer named "ball", looked up once

    void Init();
    void InitSetBall(zb::Vector3 start);
    void SetBall(zb::Vector3 start, zb::Vector2 dir);
    void BallCheck();
    void BallClear();
    int32_t GetBacllCount() const { return m_count; }

    // The counter text: "x" and the balls not yet fired, then the collected ones in yellow.
    static std::string CounterText(int32_t allCount, int32_t addCount);

    void Awake() override;
    void LateUpdate() override;
    void VisitRefs(const zb::RefVisitor& v) override;
    const zb::OperationTable& Operations() const override;

private:
    zb::Routine StartBall(zb::Vector3 start, zb::Vector2 dir, int32_t count);
    zb::Routine InitState();
    int32_t m_shownAll = -1, m_shownAdd = -1;
};
