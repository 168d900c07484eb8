#include "src/game/FieldFeedback.hpp"

#include "engine/core/Time.hpp"
#include "engine/core/Trig.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/TweenScale.hpp"

void FieldFeedback::Shake(float units)
{
    zb::Camera* camera = m_camera.get();
    if (!camera) return;
    if (m_shakeLeft > 0 && units <= m_strength) return;
    if (!m_moved) m_rest = camera->transform().localPosition();
    m_strength = units;
    m_shakeLeft = SHAKE_SECONDS;
}

void FieldFeedback::ScorePop()
{
    zb::TweenScale* pop = m_scorePop.get();
    if (!pop) return;
    pop->from = {1.35f, 1.35f, 1};
    pop->to = zb::Vector3::One();
    pop->duration = 0.25f;
    pop->SetEnabled(true);
    pop->ResetToBeginning();
    pop->PlayForward();
}

void FieldFeedback::Update()
{
    if (m_shakeLeft <= 0) return;
    zb::Camera* camera = m_camera.get();
    // Real time: a shake under the speed-up is as long as at x1 (and one under a pause stops).
    m_shakeLeft -= zb::Time::unscaledDeltaTime();
    if (!camera || m_shakeLeft <= 0 || zb::Time::timeScale() == 0) {
        Rest();
        return;
    }
    // A fixed, fading swing (no random draw: the game's generator is the game's alone).
    const float done = 1 - m_shakeLeft / SHAKE_SECONDS;
    const float fade = (1 - done) * (1 - done);
    const float phase = done * 6.2831853f * 5;
    const zb::Vector3 at =
        m_rest + zb::Vector3{static_cast<float>(zb::Trig::Sin(phase)) * m_strength * fade,
                             static_cast<float>(zb::Trig::Cos(phase * 1.3f)) * m_strength * 0.6f * fade, 0};
    camera->transform().SetLocalPosition(at);
    m_moved = true;
}

void FieldFeedback::Rest()
{
    m_shakeLeft = 0;
    m_strength = 0;
    if (zb::Camera* camera = m_camera.get(); camera && m_moved) camera->transform().SetLocalPosition(m_rest);
    m_moved = false;
}

void FieldFeedback::OnDisable() { Rest(); }

void FieldFeedback::VisitRefs(const zb::RefVisitor& v)
{
    v(m_camera);
    v(m_scorePop);
}
