#pragma once
// What the field shows of a volley beyond the rules: a hit flashes its block white, a break
// bursts in the block's own colour, a bomb or the break of a big block gives the picture a short
// shake, and the score pops when it rises. Everything here is drawing only: nothing it does
// reaches the physics or the game's random draws, so games and their replays play out the same
// with it or without it. A 1,000-ball volley keeps it light: a block's flash restarts instead of
// piling up, and a shake does not restart while one runs.
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "src/framework/Singleton.hpp"

namespace zb {
class Camera;
class TweenScale;
}  // namespace zb

class FieldFeedback final : public Singleton<FieldFeedback> {
    ZB_COMPONENT(FieldFeedback)
public:
    zb::Ref<zb::Camera> m_camera;        // shaken, as a whole picture, around its rest
    zb::Ref<zb::TweenScale> m_scorePop;  // on the score label

    static constexpr float SHAKE_SECONDS = 0.28f;
    static constexpr float BOMB_SHAKE = 9;  // units of the first swing
    static constexpr float BIG_BREAK_SHAKE = 5;
    static constexpr int BIG_BREAK_COUNT = 40;  // a block that started at this count or more

    // The picture shakes by `units` (a stronger shake takes over a weaker one).
    void Shake(float units);
    void ScorePop();
    bool shaking() const { return m_shakeLeft > 0; }

    void Update() override;
    void OnDisable() override;
    void VisitRefs(const zb::RefVisitor& v) override;

private:
    void Rest();
    float m_shakeLeft = 0;
    float m_strength = 0;
    bool m_moved = false;
    zb::Vector3 m_rest;
};
