#include "engine/ui/Panel.hpp"

#include "engine/core/GameObject.hpp"

namespace zb {

Panel* Panel::ParentPanel() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (Panel* p = o->GetComponent<Panel>()) return p;
    return nullptr;
}

}  // namespace zb
