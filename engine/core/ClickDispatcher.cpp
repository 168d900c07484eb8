#include "engine/core/ClickDispatcher.hpp"

#include "engine/core/Engine.hpp"

namespace zb {

namespace {
ClickDispatcher::HookQuery& Hook()
{
    static ClickDispatcher::HookQuery hook;
    static bool registered = false;
    if (!registered) {
        registered = true;
        Engine::OnNewEngine([] { Hook() = nullptr; });
    }
    return hook;
}
}  // namespace

void ClickDispatcher::SetHookQuery(HookQuery query) { Hook() = std::move(query); }

bool ClickDispatcher::Dispatch(GameObject& source, ClickKind kind, const std::vector<Binding>& bindings)
{
    if (auto& hook = Hook(); hook && hook(source, kind)) return false;
    InvokeAll(bindings);
    return true;
}

}  // namespace zb
