#include "src/screens/TitleIdle.hpp"

#include "engine/core/Time.hpp"
#include "engine/ui/Tween.hpp"

void TitleIdle::OnEnable()
{
    m_shownFor = 0;
    for (auto& ref : m_motion)
        if (zb::Tween* tween = ref.get()) tween->SetEnabled(true);
}

void TitleIdle::Update()
{
    if (m_shownFor < MOTION_SECONDS) {
        m_shownFor += zb::Time::unscaledDeltaTime();
        return;
    }
    for (auto& ref : m_motion) {
        zb::Tween* tween = ref.get();
        if (!tween || !tween->enabled() || tween->tweenFactor() > REST_FACTOR) continue;
        tween->SetFactor(0);
        tween->SetEnabled(false);
    }
}

void TitleIdle::VisitRefs(const zb::RefVisitor& v) { v.Each(m_motion); }
