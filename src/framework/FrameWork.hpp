#pragma once
// The application root: a component on a root object of the first scene, kept across scene
// loads for the whole run. When created it switches on its start objects; before its first
// frame it keeps the screen awake, reads the effect scripts into the shared root, ties the
// engine's click dispatcher to the effect hooks and switches the engine log off (a released game
// prints nothing but the errors the player must know about); every frame it steps the effect
// player. A scene loaded again later may bring a second one: that one stands aside and does
// nothing, so the effect player is never stepped twice a frame.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

class FrameWork : public zb::Component {
    ZB_COMPONENT(FrameWork)
public:
    // Authored: the objects to switch on at start; entries may be empty.
    std::vector<zb::Ref<zb::GameObject>> m_startOnObject;

    // For developers (the --log flag): the root leaves the engine log on.
    static void SetKeepLog(bool keep);
    static bool keepLog();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void VisitRefs(const zb::RefVisitor& v) override { v.Each(m_startOnObject); }

private:
    bool m_standsAside = false;
    bool m_logWasOn = false;
};
