#pragma once
// Advances every playing tween once a frame, after the coroutines. One per engine, made when
// the first tween starts playing.
#include <vector>

#include "engine/core/EngineSystem.hpp"
#include "engine/core/Object.hpp"

namespace zb {

class Engine;
class Tween;

class TweenSystem : public EngineSystem {
public:
    static TweenSystem& Of(Engine& engine);
    void Add(Tween* tween);
    void Remove(Tween* tween);
    void Update() override;
    size_t playing() const { return m_tweens.size(); }

private:
    std::vector<ObjectId> m_tweens;
};

}  // namespace zb
