#include "engine/core/Component.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

namespace zb {

Component::Component(const Component& other) : Object(other), m_enabled(other.m_enabled) {}

void Component::ChangeEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!m_gameObject || !m_gameObject->scene() || !m_gameObject->scene()->live()) return;
    if (enabled && m_gameObject->activeInHierarchy() && !m_destroyed) {
        if (!m_awoken) {
            m_awoken = true;
            Awake();
        }
        if (!m_onEnableCalled && m_enabled) {
            m_onEnableCalled = true;
            OnEnable();
            if (!m_started) m_gameObject->scene()->engine().QueueStart(this);
        }
    } else if (!enabled && m_onEnableCalled) {
        m_onEnableCalled = false;
        OnDisable();
    }
}

void Component::StartCoroutine(Routine routine)
{
    if (!isActiveAndEnabled()) return;  // an inactive object cannot run routines
    m_gameObject->scene()->engine().StartRoutine(this, std::move(routine));
}

void Component::StopAllCoroutines()
{
    if (m_gameObject && m_gameObject->scene()) m_gameObject->scene()->engine().StopRoutines(this);
}

}  // namespace zb
