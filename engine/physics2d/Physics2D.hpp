#pragma once
// Queries and settings of the current engine's physics world.
#include <vector>

#include "engine/core/Math.hpp"

namespace zb {

class Collider2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr int ALL_LAYERS = -1;
    static Vector2 gravity();
    static void SetGravity(Vector2 g);  // units per second squared
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Nearest collider along the ray within distance (infinite by default); colliders that
    // contain the origin are not hit.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = -1, int layerMask = ALL_LAYERS);
    // The first solid collider a moving circle of that radius meets, swept the way the physics
    // step moves circles; point is the circle's centre at contact. Triggers are never hit.
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance = -1,
                                   int layerMask = ALL_LAYERS);
    // The layers that a shape on `layer` collides with, as a mask.
    static int CollisionMask(int layer);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = -1,
                                                int layerMask = ALL_LAYERS);
    static std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angleDegrees,
                                                  int layerMask = ALL_LAYERS);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = ALL_LAYERS);
};

}  // namespace zb
