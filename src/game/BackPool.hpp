#pragma once
// For pooled objects that go back by themselves (the break particles of blocks): one second of
// game time after being shown, the object returns to its pool.
#include "engine/core/Component.hpp"

class GameObjectPool;
namespace zb {
class TweenColor;
}

class BackPool : public zb::Component {
    ZB_COMPONENT(BackPool)
public:
    zb::Ref<GameObjectPool> m_backPool;
    zb::Ref<zb::TweenColor> m_ta;  // the fade, replayed from its start at every showing
    float m_time = 0;              // seconds since last shown

    void OnEnable() override;
    void Update() override;
    void VisitRefs(const zb::RefVisitor& v) override;
};
