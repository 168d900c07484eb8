#pragma once
// One pooled ball. It takes its launch force once, counts its contacts, breaks endless bouncing
// between the two side lines, stops when it comes down, and slides home to the firing point.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

class BallManager;
namespace zb {
class Rigidbody2D;
class TweenPosition;
class Sprite;
struct Collision2D;
}  // namespace zb

class Ball final : public zb::Component {
    ZB_COMPONENT(Ball)
    // This field and the ones below it, down to m_dir, are what a flying ball reads at every fixed
    // step and every contact. They come first so that they share one cache line, right after the
    // component's own fields.
    zb::Ref<BallManager> m_manager;

public:
    zb::Ref<zb::Rigidbody2D> m_rigidbody;
    int32_t m_one = 0;    // 1: force still to apply, 2: launched, 3: stopped
    int32_t m_count = 0;  // contacts counted since the launch
    bool m_isStop = false;
    bool m_leftCheck = false;
    bool m_rightCheck = false;
    float m_horizontalCount = 0;      // contacts while bouncing between the side lines
    zb::Vector2 m_dir;                // the launch force
    zb::Ref<zb::TweenPosition> m_tp;  // the slide home; its end calls PushBall
    int32_t m_ballInfoIndex = -1;     // the skin the sprite shows
    zb::Ref<zb::Sprite> m_ballSprite;
    zb::Vector2 m_value{800, 800};  // launch force per unit of aim

    // A ball further than this from the field's centre on either axis has left the field.
    static constexpr float FIELD_LIMIT = 1200;
    // The y where a ball rests once it has come down.
    static constexpr float REST_Y = -450;

    void Set(zb::Vector3 start, zb::Vector2 dir);
    // Applies the launch force now (instead of at the ball's next fixed step).
    void Launch();
    void Setting();
    void Stop();
    void PushBall();
    void ClearBall();

    void FixedUpdate() override;
    void OnCollisionEnter2D(const zb::Collision2D& c) override;
    void VisitRefs(const zb::RefVisitor& v) override;
    const zb::OperationTable& Operations() const override;

private:
    void ReturnToPool();
    // The ball manager, looked up once and then kept (m_manager): every flying ball needs it at
    // every fixed step, and a full volley has a thousand of them.
    BallManager* Manager();
};
