#pragma once
// Small helpers the screens share: colours from 0-255 channels, percentages, emptying a list
// object, moving a subtree to another layer, and one step of an animated counter.
#include <cstdint>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"

class QVUtil {
public:
    static QVUtil& Get();

    // Channels given 0..255 (white is 255, 255, 255, 255).
    static zb::Color SetColor(int r, int g, int b, int a);
    // value x per / 100 in float arithmetic, truncated toward zero (7, 50 -> 3; -7, 50 -> -3);
    // saturates at the int32 range.
    static int32_t GetPerValue(int32_t value, int32_t per);
    // Destroys every child of obj at once, last child first, so a list can be rebuilt in the
    // same frame.
    static void AllDestroyChilds(zb::GameObject* obj);
    // The layer of go and of all its descendants; a name the engine does not know changes nothing.
    static void ChangeLayers(zb::GameObject* go, const std::string& name);
    static void ChangeLayers(zb::GameObject* go, int layer);

    // One step of dest toward src: a sixth of the gap while it exceeds 100, a tenth from 11 to
    // 100, then one at a time. True (and nothing changes) once dest equals src, so a counter
    // stepped once per frame reports arrival on the call after it got there.
    bool MoveValue(int64_t& dest, int64_t src);

    static QVUtil* instance;
};
