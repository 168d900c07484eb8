#pragma once
// Every button click, press and release of the UI goes through here: the hook query (supplied by
// the effect player) may claim it first; otherwise the button's bindings run.
#include <functional>
#include <vector>

#include "engine/core/Binding.hpp"

namespace zb {

class GameObject;

enum class ClickKind { Click, Press, Release };

class ClickDispatcher {
public:
    // Answers true when it has handled the event itself; until one is set it answers false.
    using HookQuery = std::function<bool(GameObject& source, ClickKind kind)>;
    static void SetHookQuery(HookQuery query);
    // Returns true when the bindings ran (the hook did not claim the event).
    static bool Dispatch(GameObject& source, ClickKind kind, const std::vector<Binding>& bindings);
};

}  // namespace zb
