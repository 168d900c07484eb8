#pragma once
// The first scene's one task: on its first frame it moves the app on to the next scene through
// the loading scene. The objects that must live for the whole run stand beside it in the boot
// scene, so that they exist before the game's heavy scene is loaded.
#include <string>

#include "engine/core/Component.hpp"

class BootScene : public zb::Component {
    ZB_COMPONENT(BootScene)
public:
    std::string m_nextScene;  // authored
    float m_waitTime = 0;     // least seconds on the loading screen (authored)

    void Start() override;
};
