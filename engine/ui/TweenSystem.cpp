/*
 * Keeps the playing tweens as object ids and advances them by scaled or unscaled frame time.
 * Tweens add and remove themselves as they are enabled and disabled, which can happen inside
 * Update's own walk, so Remove may only mark an entry and leave the erasing to the end of Update.
 */
#include "engine/ui/TweenSystem.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Tween.hpp"

namespace zb {

TweenSystem& TweenSystem::Of(Engine& engine)
{
    if (auto* s = engine.GetService<TweenSystem>()) return *s;
    auto* s = engine.SetService(std::make_unique<TweenSystem>());
    engine.AddSystem(s);
    return *s;
}

std::vector<TweenSystem::Entry>::iterator TweenSystem::FindPlaying(ObjectId id)
{
    // Marked entries don't match, so a tween stopped and started again during the walk gets a new
    // entry at the end.
    return std::find_if(m_tweens.begin(), m_tweens.end(), [id](const Entry& e) { return e.id == id && !e.removed; });
}

void TweenSystem::Add(Tween* tween)
{
    ObjectId id = tween->Id();
    if (FindPlaying(id) == m_tweens.end()) m_tweens.push_back({id});
}

void TweenSystem::Remove(Tween* tween)
{
    auto it = FindPlaying(tween->Id());
    if (it == m_tweens.end()) return;
    // Erasing inside the walked range would shift later entries down and make the index skip one;
    // entries from m_walkEnd on can go at once.
    if (m_walking && static_cast<size_t>(it - m_tweens.begin()) < m_walkEnd) {
        it->removed = true;  // the walk's places stay put until it is over
        ++m_removedDuringWalk;
    } else {
        m_tweens.erase(it);
    }
}

void TweenSystem::Update()
{
    // A tween finishing may start or stop others; those added now wait for the next frame.
    float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    m_walking = true;
    m_walkEnd = m_tweens.size();
    // Goes by index, since an Add inside Advance can reallocate the vector.
    for (size_t i = 0; i < m_walkEnd; ++i) {
        auto* t = static_cast<Tween*>(Object::Resolve(m_tweens[i].id));
        if (t && t->isActiveAndEnabled()) t->Advance(t->ignoreTimeScale ? unscaled : scaled);
    }
    m_walking = false;
    m_walkEnd = 0;
    m_removedDuringWalk = 0;
    std::erase_if(m_tweens, [](const Entry& e) { return e.removed || Object::Resolve(e.id) == nullptr; });
}

bool TweenSystem::Busy() const
{
    // At time scale 0 only the tweens that ignore it count as busy.
    const bool timeRuns = Time::timeScale() > 0;
    for (const Entry& e : m_tweens) {
        const auto* t = e.removed ? nullptr : static_cast<const Tween*>(Object::Resolve(e.id));
        if (t && t->isActiveAndEnabled() && (timeRuns || t->ignoreTimeScale)) return true;
    }
    return false;
}

}  // namespace zb
