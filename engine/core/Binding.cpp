#include "engine/core/Binding.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace zb {

const Operation* Binding::Resolve() const
{
    Component* c = target.get();
    return c ? c->Operations().Find(operation) : nullptr;
}

bool Binding::Invoke() const
{
    Component* c = target.get();
    if (!c) {
        Log::Warning("[Binding] target of '" + operation + "' is missing");
        return false;
    }
    const Operation* op = Resolve();
    if (!op) {
        Log::Warning("[Binding] " + std::string(c->TypeName()) + " has no operation '" + operation + "'");
        return false;
    }
    OpArgs a = args;
    if (objectArg) a.object = objectArg.get();
    op->call(*c, a);
    return true;
}

void InvokeAll(const std::vector<Binding>& bindings)
{
    std::vector<Binding> copy = bindings;
    for (const auto& b : copy) b.Invoke();
}

void VisitAll(std::vector<Binding>& bindings, const RefVisitor& v)
{
    for (auto& b : bindings) b.VisitRefs(v);
}

}  // namespace zb
