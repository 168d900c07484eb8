#pragma once
// An orthographic camera looking down -z at its object's position. It shows the layers in its
// cullingMask; orthographicSize is half the visible height in world units, and the visible
// width follows the UI's 720 x 1280 portrait shape. The picture is letterboxed into the window
// (see UIRoot::ViewportRect).
//   screen:   window pixels, origin at the lower left (as touches use them); z is the world
//             distance in front of the camera.
//   viewport: 0..1 across the letterboxed picture, origin at the lower left.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace zb {

class Camera : public Component {
    ZB_COMPONENT(Camera)
public:
    int cullingMask = -1;          // every layer
    float orthographicSize = 640;  // half height in world units
    float depth = 0;               // cameras draw in order of depth, higher on top

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    bool ShowsLayer(int layer) const { return layer >= 0 && layer < 32 && (unsigned(cullingMask) >> layer) & 1u; }
    // Half the visible width in world units.
    float halfWidth() const;

    // The enabled camera showing the layer (the deepest if several), or nothing.
    static Camera* FindCameraForLayer(int layer);
    // The enabled camera tagged "MainCamera", else the first enabled camera, else nothing.
    static Camera* main();
    // Enabled cameras in drawing order.
    static std::vector<Camera*> AllEnabled();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace zb
