#include "src/game/BackPool.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/TweenColor.hpp"
#include "engine/ui/TweenPosition.hpp"
#include "src/game/GameObjectPool.hpp"

void BackPool::OnEnable()
{
    m_time = 0;
    if (zb::TweenColor* ta = m_ta.get()) {
        ta->ResetToBeginning();
        ta->PlayForward();
    }
    // The pieces that fly out of it start from the middle again.
    for (size_t i = 0; i < gameObject().childCount(); ++i)
        if (auto* fly = gameObject().GetChild(i)->GetComponent<zb::TweenPosition>()) {
            fly->SetEnabled(true);
            fly->ResetToBeginning();
            fly->PlayForward();
        }
}

void BackPool::Update()
{
    m_time += zb::Time::deltaTime();
    if (m_time > 1.0f) {
        m_time = 0;
        if (GameObjectPool* pool = m_backPool.get())
            pool->Push(&gameObject());
        else
            gameObject().SetActive(false);  // no pool to go to: at least leave the screen
    }
}

void BackPool::VisitRefs(const zb::RefVisitor& v)
{
    v(m_backPool);
    v(m_ta);
}
