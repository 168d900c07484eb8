#pragma once
// Every button click, press and release of the UI, every tween's end notification and every
// animation event goes through here. Before the bindings run, the hook query (supplied by the
// effect player) is asked with the receiving object's name and the event's name: "OnClick",
// "OnPress" or "OnRelease" for a button, "OnFinished" for a tween's end, the operation's name
// for an animation event. A hook only watches: the bindings run whatever it answers, so a script
// that forgets to remove its hook can never leave a button dead or a tween's end undelivered.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Binding.hpp"

namespace zb {

class GameObject;

enum class ClickKind { Click, Press, Release };

class ClickDispatcher {
public:
    // Answers whether a hook watches the event; until one is set nothing is asked.
    using HookQuery = std::function<bool(std::string_view objectName, std::string_view eventName)>;
    static void SetHookQuery(HookQuery query);

    static std::string_view NameOf(ClickKind kind);
    // Asks the hook query, then runs the bindings. Returns the hook query's answer.
    static bool Dispatch(GameObject& source, ClickKind kind, const std::vector<Binding>& bindings);
    static bool Notify(GameObject& source, std::string_view notification, const std::vector<Binding>& bindings);
    // Asks the hook query only (an event whose delivery is made by its caller).
    static bool Ask(GameObject& source, std::string_view eventName);
};

}  // namespace zb
