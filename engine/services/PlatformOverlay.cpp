#include "engine/services/PlatformOverlay.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace zb {

namespace {
// The overlay of the current engine; a Ref reads as missing once that engine's objects are gone.
Ref<PlatformOverlay>& Current() {
    static Ref<PlatformOverlay> overlay;
    return overlay;
}
}  // namespace

PlatformOverlay& PlatformOverlay::Attach(ServiceOverlay& service) {
    PlatformOverlay* overlay = Current().get();
    if (!overlay) {
        GameObject* go = GameObject::Create("PlatformOverlay");
        GameObject::DontDestroyOnLoad(go);
        overlay = go->AddComponent<PlatformOverlay>();
        Current() = overlay;
    }
    if (std::find(overlay->m_overlays.begin(), overlay->m_overlays.end(), &service) == overlay->m_overlays.end())
        overlay->m_overlays.push_back(&service);
    return *overlay;
}

void PlatformOverlay::Detach(ServiceOverlay& service) {
    if (PlatformOverlay* overlay = Current().get()) std::erase(overlay->m_overlays, &service);
}

void PlatformOverlay::OnGUI() {
    // A copy: drawing may close an overlay, which never detaches during the pass, but stay safe.
    std::vector<ServiceOverlay*> overlays = m_overlays;
    for (ServiceOverlay* o : overlays) o->DrawOverlay();
}

}  // namespace zb
