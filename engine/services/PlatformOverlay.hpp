#pragma once
// The object that survives scene loads and draws the desktop services' overlays with the
// immediate-mode GUI. The services outlive every scene, so plain pointers are safe here.
// The immediate-mode GUI does not take touches away from the game's UI, so while an overlay
// covers the screen an invisible button above every panel catches them instead: a tap on the
// advert's close button must not also press the game button drawn underneath it.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/services/ServiceOverlay.hpp"

namespace zb {

class GameObject;

class PlatformOverlay : public Component {
    ZB_COMPONENT(PlatformOverlay)
public:
    // Makes the overlay object (once per engine) and adds the service to it.
    static PlatformOverlay& Attach(ServiceOverlay& service);
    // Takes the service off again (its destructor calls this), so a replaced service is never drawn.
    static void Detach(ServiceOverlay& service);

    void Update() override;  // switches the input blocker on while an overlay covers the game
    void OnGUI() override;
    bool blocking() const;
    // The keys of the overlay that covers the game (the last attached first); false when none
    // took it, or there is no overlay.
    static bool Back();
    static bool Confirm();
    // Whether an overlay of the current engine covers the game now.
    static bool Covering();

private:
    std::vector<ServiceOverlay*> m_overlays;
    Ref<GameObject> m_blocker;  // an invisible button over the whole screen, above every panel
};

}  // namespace zb
