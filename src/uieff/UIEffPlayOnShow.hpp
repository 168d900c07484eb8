#pragma once
// Starts an effect sequence each time its object is shown: the screens' entrances, the panels
// opening, a badge's pulse. Authored in the scene with the sequence's name. The first showing
// may come before the application root has read the scripts (the scene is built before the
// first frame); the start then waits for this component's first frame.
#include <string>

#include "engine/core/Component.hpp"

class UIEffPlayOnShow : public zb::Component {
    ZB_COMPONENT(UIEffPlayOnShow)
public:
    std::string m_effName;

    void OnEnable() override;
    void Update() override;

private:
    bool m_pending = false;
};
