/*
 * Restarts a fade and a timer at each enabling, then pushes its own object to the pool once more
 * than one second of delta time has gathered; without a pool it only deactivates the object.
 */
#include "src/game/BackPool.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/TweenColor.hpp"
#include "src/game/GameObjectPool.hpp"

void BackPool::OnEnable()
{
    m_time = 0;
    if (zb::TweenColor* ta = m_ta.get()) {
        ta->ResetToBeginning();
        ta->PlayForward();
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
