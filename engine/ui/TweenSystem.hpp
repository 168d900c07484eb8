#pragma once
// Advances every playing tween once a frame, after the coroutines. One per engine, made when
// the first tween starts playing.
#include <cstddef>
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
    size_t playing() const { return m_tweens.size() - m_removedDuringWalk; }
    // A playing tween moves on in the coming frames (a scaled one only while time runs).
    bool Busy() const override;

private:
    // The frame's walk visits the tweens that played when it began, in order. A tween stopped
    // meanwhile keeps its place for the walk, marked, and leaves when the walk is over; one
    // started meanwhile (again, perhaps) goes to the end and waits for the next frame.
    struct Entry {
        ObjectId id;
        bool removed = false;
    };
    std::vector<Entry>::iterator FindPlaying(ObjectId id);

    std::vector<Entry> m_tweens;
    bool m_walking = false;
    size_t m_walkEnd = 0;  // entries [0, m_walkEnd) are the walk's
    size_t m_removedDuringWalk = 0;
};

}  // namespace zb
