#include "engine/ui/TweenSystem.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Tween.hpp"

namespace zb {

TweenSystem& TweenSystem::Of(Engine& engine) {
    if (auto* s = engine.GetService<TweenSystem>()) return *s;
    auto* s = engine.SetService(std::make_unique<TweenSystem>());
    engine.AddSystem(s);
    return *s;
}

void TweenSystem::Add(Tween* tween) {
    ObjectId id = tween->Id();
    if (std::find(m_tweens.begin(), m_tweens.end(), id) == m_tweens.end()) m_tweens.push_back(id);
}

void TweenSystem::Remove(Tween* tween) { std::erase(m_tweens, tween->Id()); }

void TweenSystem::Update() {
    // A tween finishing may start or stop others; those added now wait for the next frame.
    std::vector<ObjectId> now = m_tweens;
    float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    for (ObjectId id : now) {
        auto* t = static_cast<Tween*>(Object::Resolve(id));
        if (t && t->isActiveAndEnabled()) t->Advance(t->ignoreTimeScale ? unscaled : scaled);
    }
    std::erase_if(m_tweens, [](ObjectId id) { return Object::Resolve(id) == nullptr; });
}

}  // namespace zb
