/*
 * Holds one lazily made object for the whole process and drops it when a new engine is made, so
 * the next Get starts with an empty UI root.
 */
#include "src/framework/UtilWisp.hpp"

#include <memory>

#include "engine/core/Engine.hpp"

namespace {
std::unique_ptr<UtilWisp>& Shared()
{
    static std::unique_ptr<UtilWisp> instance;
    return instance;
}
}  // namespace

UtilWisp& UtilWisp::Get()
{
    std::unique_ptr<UtilWisp>& instance = Shared();
    // A reference from Get dies with that reset, so fetch it again after a new engine.
    if (!instance) {
        // A new run (tests make many engines) forgets the old run's root.
        static const bool registered = (zb::Engine::OnNewEngine([] { Shared().reset(); }), true);
        (void)registered;
        instance = std::make_unique<UtilWisp>();
    }
    return *instance;
}

void UtilWisp::SetUiRoot(zb::UIRoot* root, zb::GameObject* obj)
{
    if (obj) root = obj->GetComponent<zb::UIRoot>();
    if (root) uiRoot = root;
}
