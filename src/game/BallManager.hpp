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
    // The recall button shows this long after the volley's first ball has left.
    static constexpr float RECALL_AFTER_SECONDS = 5.0f;
    zb::Ref<zb::GameObject> m_recallButton;
    // Fixed steps since the release of the running volley. Balls leave and recalls take effect at
    // fixed steps, never at frames, so a volley plays out the same whatever the frame rate and
    // the speed: what a replay of the shot relies on.
    int32_t m_volleySteps = 0;
    // A replay's recall: taken at this step of the volley (-1: none).
    int32_t m_recallAtStep = -1;
    int m_ballLayer = 0;  // the layer named "ball", looked up once

    void Init();
    void InitSetBall(zb::Vector3 start);
    void SetBall(zb::Vector3 start, zb::Vector2 dir);
    void BallCheck();
    void BallClear();
    // Whether the recall may be asked for now, and the asking (taken at the next fixed step).
    bool CanRecall() const;
    void RequestRecall();
    // Brings every flying ball home at once, the way a ball that lands comes home; balls not yet
    // fired count as home. Called at a fixed step.
    void Recall();
    int32_t GetBacllCount() const { return m_count; }

    // The counter text: "x" and the balls not yet fired, then the collected ones in yellow, as
    // many as a volley of `volley` balls can still take, and "FULL" once it holds MAX_BALLS (a
    // volley of 0: not known, every collected ball is shown).
    static std::string CounterText(int32_t allCount, int32_t addCount, int32_t volley = 0);

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void VisitRefs(const zb::RefVisitor& v) override;
    const zb::OperationTable& Operations() const override;

private:
    static int32_t StepsOf(float seconds);
    void FireNext();
    zb::Routine InitState();
    // The volley being fired.
    zb::Vector3 m_fireStart;
    zb::Vector2 m_fireDir;
    int32_t m_toFire = 0;  // balls of the volley still to leave
    bool m_recallRequested = false;
    bool m_recalled = false;  // this volley has been recalled
    int32_t m_shownAll = -1, m_shownAdd = -1, m_shownVolley = -1;
};
