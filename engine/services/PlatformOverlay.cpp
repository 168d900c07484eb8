#include "engine/services/PlatformOverlay.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"

namespace zb {

namespace {
constexpr int UI_LAYER = 5;
constexpr int BLOCKER_DEPTH = 1 << 20;  // above any panel the game authors
constexpr int BLOCKER_SIZE = 8000;      // beyond the virtual screen, letterbox bars included

// The overlay of the current engine; a Ref reads as missing once that engine's objects are gone.
Ref<PlatformOverlay>& Current()
{
    static Ref<PlatformOverlay> overlay;
    return overlay;
}
}  // namespace

PlatformOverlay& PlatformOverlay::Attach(ServiceOverlay& service)
{
    PlatformOverlay* overlay = Current().get();
    if (!overlay) {
        GameObject* go = GameObject::Create("PlatformOverlay");
        GameObject::DontDestroyOnLoad(go);
        overlay = go->AddComponent<PlatformOverlay>();
        GameObject* blocker = GameObject::Create("InputBlocker", go);
        blocker->SetLayer(UI_LAYER);
        blocker->AddComponent<Panel>()->SetDepth(BLOCKER_DEPTH);
        Label* area = blocker->AddComponent<Label>();  // no text: never drawn, only hit
        area->SetOverflow(Label::Overflow::ClampContent);
        area->SetDimensions(BLOCKER_SIZE, BLOCKER_SIZE);
        blocker->AddComponent<Button>();
        blocker->SetActive(false);
        overlay->m_blocker = blocker;
        Current() = overlay;
    }
    if (std::find(overlay->m_overlays.begin(), overlay->m_overlays.end(), &service) == overlay->m_overlays.end())
        overlay->m_overlays.push_back(&service);
    return *overlay;
}

void PlatformOverlay::Detach(ServiceOverlay& service)
{
    if (PlatformOverlay* overlay = Current().get()) std::erase(overlay->m_overlays, &service);
}

bool PlatformOverlay::blocking() const
{
    for (const ServiceOverlay* o : m_overlays)
        if (o->BlocksInput()) return true;
    return false;
}

bool PlatformOverlay::Covering()
{
    const PlatformOverlay* overlay = Current().get();
    return overlay && overlay->blocking();
}

bool PlatformOverlay::Back()
{
    PlatformOverlay* overlay = Current().get();
    if (!overlay) return false;
    for (auto it = overlay->m_overlays.rbegin(); it != overlay->m_overlays.rend(); ++it)
        if ((*it)->BlocksInput() && (*it)->Back()) return true;
    return false;
}

bool PlatformOverlay::Confirm()
{
    PlatformOverlay* overlay = Current().get();
    if (!overlay) return false;
    for (auto it = overlay->m_overlays.rbegin(); it != overlay->m_overlays.rend(); ++it)
        if ((*it)->BlocksInput() && (*it)->Confirm()) return true;
    return false;
}

void PlatformOverlay::Update()
{
    GameObject* blocker = m_blocker.get();
    bool block = blocking();
    if (blocker && blocker->activeSelf() != block) blocker->SetActive(block);
}

void PlatformOverlay::OnGUI()
{
    // By index, the size read every time: drawing may close an overlay, which never detaches
    // during the pass, but a detach would only end the walk early. (A copy of the list cost an
    // allocation every frame.)
    for (std::size_t i = 0; i < m_overlays.size(); ++i) m_overlays[i]->DrawOverlay();
}

}  // namespace zb
