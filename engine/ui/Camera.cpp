/*
 * Keeps a registry of enabled cameras and converts points between world, viewport and screen
 * space. Enabling adds a camera's id, disabling removes it, and AllEnabled resolves the ids into
 * the depth order on which both lookups rely. World and screen meet in viewport space: one half of
 * each conversion handles eye and zoom, the other the letterbox.
 */
#include "engine/ui/Camera.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/ui/UIRoot.hpp"

namespace zb {

namespace {
std::vector<ObjectId>& Cameras()
{
    static std::vector<ObjectId> cameras;
    return cameras;
}
}  // namespace

void Camera::OnEnable()
{
    auto& cams = Cameras();
    // Ids that no longer resolve are dropped here, so they do not pile up in the list.
    std::erase_if(cams, [](ObjectId id) { return Object::Resolve(id) == nullptr; });
    if (std::find(cams.begin(), cams.end(), Id()) == cams.end()) cams.push_back(Id());
}

void Camera::OnDisable() { std::erase(Cameras(), Id()); }

std::vector<Camera*> Camera::AllEnabled()
{
    std::vector<Camera*> out;
    // The cast relies on the list holding camera ids only, as OnEnable alone adds them.
    for (ObjectId id : Cameras())
        if (auto* c = static_cast<Camera*>(Object::Resolve(id)); c && c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so cameras of equal depth stay in the order they were enabled.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::FindCameraForLayer(int layer)
{
    Camera* best = nullptr;
    // Later entries overwrite earlier ones: of depths 0 and 5, the camera at 5 wins.
    for (Camera* c : AllEnabled())
        if (c->ShowsLayer(layer)) best = c;
    return best;
}

Camera* Camera::main()
{
    auto all = AllEnabled();
    for (Camera* c : all)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

float Camera::halfWidth() const
{
    // An orthographicSize of 640 gives 640 * 720 / 1280 = 360.
    return orthographicSize * float(UIRoot::kVirtualWidth) / float(UIRoot::kVirtualHeight);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const
{
    Vector3 eye = transform().position();
    // The floor prevents a division by zero when orthographicSize is 0.
    float hw = std::max(halfWidth(), 1e-6f), hh = std::max(orthographicSize, 1e-6f);
    return {(world.x - eye.x) / (2 * hw) + 0.5f, (world.y - eye.y) / (2 * hh) + 0.5f, world.z - eye.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const
{
    Vector3 eye = transform().position();
    // Inverse of WorldToViewportPoint: z is a distance from the eye, so 0 lands on the camera's
    // own plane.
    return {eye.x + (vp.x - 0.5f) * 2 * halfWidth(), eye.y + (vp.y - 0.5f) * 2 * orthographicSize, eye.z + vp.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const
{
    ScreenRect r = UIRoot::CurrentViewportRect();
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 vp) const
{
    ScreenRect r = UIRoot::CurrentViewportRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

}  // namespace zb
