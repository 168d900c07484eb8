/*
 * Asks one hook, shared by the whole process, about an event and then runs the event's bindings.
 * Dispatch turns a click kind into its name and passes it to Notify, which calls Ask before
 * InvokeAll.
 */
#include "engine/core/ClickDispatcher.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

namespace zb {

namespace {
ClickDispatcher::HookQuery& Hook()
{
    static ClickDispatcher::HookQuery hook;
    static bool registered = false;
    if (!registered) {
        // Set before registering, so that the callback's own call of Hook() does not register
        // again. The callback clears the hook for a new engine.
        registered = true;
        Engine::OnNewEngine([] { Hook() = nullptr; });
    }
    return hook;
}
}  // namespace

void ClickDispatcher::SetHookQuery(HookQuery query) { Hook() = std::move(query); }

std::string_view ClickDispatcher::NameOf(ClickKind kind)
{
    switch (kind) {
        case ClickKind::Click:
            return "OnClick";
        case ClickKind::Press:
            return "OnPress";
        case ClickKind::Release:
            return "OnRelease";
    }
    return "OnClick";
}

bool ClickDispatcher::Ask(GameObject& source, std::string_view eventName)
{
    // A copy: the query may replace itself while it runs.
    HookQuery hook = Hook();
    return hook && hook(source.name(), eventName);
}

bool ClickDispatcher::Dispatch(GameObject& source, ClickKind kind, const std::vector<Binding>& bindings)
{
    return Notify(source, NameOf(kind), bindings);
}

bool ClickDispatcher::Notify(GameObject& source, std::string_view notification, const std::vector<Binding>& bindings)
{
    // Asked first, so source is not touched after the bindings, whose handlers might destroy it.
    const bool hooked = Ask(source, notification);
    InvokeAll(bindings);
    return hooked;
}

}  // namespace zb
