#include "src/game/RayTest.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/physics2d/Physics2D.hpp"

void RayTest::Update()
{
    const zb::GameObject* origin = start.get();
    if (!origin) return;
    const zb::Vector3 p = origin->transform().position();
    // The debug line from start to start + direction belongs to development tools that draw
    // gizmos; the game draws none, so only the hit is reported.
    const zb::RaycastHit2D hit = zb::Physics2D::Raycast({p.x, p.y}, direction);
    if (hit) zb::Log::Info(hit.collider->gameObject().name() + " ->distance =>" + std::to_string(hit.distance));
}
