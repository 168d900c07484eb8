#pragma once
// The object that survives scene loads and draws the desktop services' overlays with the
// immediate-mode GUI. The services outlive every scene, so plain pointers are safe here.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/services/ServiceOverlay.hpp"

namespace zb {

class PlatformOverlay : public Component {
    ZB_COMPONENT(PlatformOverlay)
public:
    // Makes the overlay object (once per engine) and adds the service to it.
    static PlatformOverlay& Attach(ServiceOverlay& service);
    // Takes the service off again (its destructor calls this), so a replaced service is never drawn.
    static void Detach(ServiceOverlay& service);

    void OnGUI() override;

private:
    std::vector<ServiceOverlay*> m_overlays;
};

}  // namespace zb
