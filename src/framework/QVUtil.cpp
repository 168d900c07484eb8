/*
 * Groups independent helpers for colours, percentages, object trees and counters. They keep no
 * state between calls: MoveValue works on the caller's own variable and has to be called
 * repeatedly until it answers true.
 */
#include "src/framework/QVUtil.hpp"

#include <cmath>
#include <limits>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

QVUtil* QVUtil::instance = nullptr;

QVUtil& QVUtil::Get()
{
    // Stateless, so one object serves every engine of the process.
    static QVUtil shared;
    // A pointer that was already set is kept; the shared object just fills the gap.
    if (!instance) instance = &shared;
    return *instance;
}

zb::Color QVUtil::SetColor(int r, int g, int b, int a)
{
    // Channels are not clamped: 255 gives 1.0, but 510 gives 2.0.
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

int32_t QVUtil::GetPerValue(int32_t value, int32_t per)
{
    // A float holds whole numbers exactly only up to 16777216, so 100 percent of 16777217 comes
    // out as 16777216.
    const float product = static_cast<float>(value) * static_cast<float>(per) / 100.0f;
    // A float outside the int range has no defined conversion; such a percentage saturates.
    if (std::isnan(product)) return 0;
    // The largest int32 has no exact float form, so the test uses 2147483648, the first float
    // above the range.
    if (product >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (product <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}

void QVUtil::AllDestroyChilds(zb::GameObject* obj)
{
    if (!obj) return;
    // Going from the end keeps the remaining indices valid as the list shrinks, and testing i
    // before subtracting keeps the unsigned index from wrapping below zero.
    for (size_t i = obj->childCount(); i > 0; --i) zb::GameObject::DestroyImmediate(obj->GetChild(i - 1));
}

void QVUtil::ChangeLayers(zb::GameObject* go, const std::string& name)
{
    zb::Engine* engine = zb::Engine::CurrentOrNull();
    if (!engine || !go) return;
    const int layer = engine->NameToLayer(name);
    if (layer < 0) {
        zb::Log::Warning("[QVUtil] no layer named " + name);
        return;
    }
    ChangeLayers(go, layer);
}

void QVUtil::ChangeLayers(zb::GameObject* go, int layer)
{
    if (!go) return;
    go->SetLayer(layer);
    for (size_t i = 0; i < go->childCount(); ++i) ChangeLayers(go->GetChild(i), layer);
}

bool QVUtil::MoveValue(int64_t& dest, int64_t src)
{
    if (dest == src) return true;
    // Unsigned, so that the gap between the extremes of the range does not overflow.
    const uint64_t gap = dest > src ? static_cast<uint64_t>(dest) - static_cast<uint64_t>(src)
                                    : static_cast<uint64_t>(src) - static_cast<uint64_t>(dest);
    // The step never exceeds the gap, so dest cannot overshoot: a gap of 600 moves by 100, a gap
    // of 50 by 5, and a gap of 10 by 1.
    uint64_t step = 1;
    if (gap > 100)
        step = gap / 6;
    else if (gap > 10)
        step = gap / 10;
    if (dest > src)
        dest = static_cast<int64_t>(static_cast<uint64_t>(dest) - step);
    else
        dest = static_cast<int64_t>(static_cast<uint64_t>(dest) + step);
    return false;
}
