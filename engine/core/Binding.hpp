#pragma once
// A call of a named operation on a component, made by the authored scene: the target of a button
// click, of a tween's end notification or of an animation event. Missing targets or unknown
// operations are logged and skipped.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/OperationTable.hpp"

namespace zb {

struct Binding {
    Ref<Component> target;
    std::string operation;
    OpArgs args;
    Ref<GameObject> objectArg;  // kept as a Ref so Instantiate can remap it; copied into args.object when invoked

    bool Invoke() const;
    // The operation the call names on its target, or nullptr (the target gone or the name unknown).
    const Operation* Resolve() const;
    void VisitRefs(const RefVisitor& v)
    {
        v(target);
        v(objectArg);
    }
};

// Invokes each binding in order. The list may be changed by a handler; the walk uses a copy.
void InvokeAll(const std::vector<Binding>& bindings);
void VisitAll(std::vector<Binding>& bindings, const RefVisitor& v);

}  // namespace zb
