#pragma once
// Remembers the UI root, for code that places widgets without a scene reference to it.
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/UIRoot.hpp"

class UtilWisp {
public:
    static UtilWisp& Get();

    // With obj given, the UI root component on obj replaces root; a present root is kept.
    void SetUiRoot(zb::UIRoot* root, zb::GameObject* obj = nullptr);

    zb::Ref<zb::UIRoot> uiRoot;
};
