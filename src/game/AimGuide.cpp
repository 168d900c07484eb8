/*
 * Sweeps a circle along the aim to find the first strike, reflects the direction there and lays
 * two rows of existing dot objects over the result. Show runs Trace, keeps its path in m_last and
 * hands each stretch to Lay; Hide switches the same dots off again. No dots are made here, so the
 * lengths of the two lists limit how much line can be drawn.
 */
#include "src/game/AimGuide.hpp"

#include <cmath>

#include "engine/physics2d/Collider2D.hpp"
#include "engine/physics2d/Physics2D.hpp"

namespace {
// How far the stretch after the bounce reaches: enough to read the angle, too short to plan with.
constexpr float BOUNCE_LENGTH = 110;
constexpr float REACH = 4000;
}  // namespace

AimGuide::Path AimGuide::Trace(zb::Vector2 from, zb::Vector2 dir) const
{
    Path path;
    const int mask = zb::Physics2D::CollisionMask(m_ballLayer);
    const zb::RaycastHit2D hit = zb::Physics2D::CircleCast(from, m_ballRadius, dir, REACH, mask);
    if (!hit) {
        path.strike = from + dir * REACH;
        path.bounce = dir;
        return path;
    }
    path.hit = true;
    path.strike = hit.point;
    // Mirrors dir about the surface: dir (0.6, 0.8) on normal (-1, 0) gives along -0.6 and a
    // bounce of (-0.6, 0.8).
    const float along = dir.x * hit.normal.x + dir.y * hit.normal.y;
    path.bounce = (dir - hit.normal * (2 * along)).Normalized();
    path.struck = hit.collider->gameObject().name();
    return path;
}

void AimGuide::Lay(std::vector<zb::Ref<zb::GameObject>>& dots, zb::Vector2 a, zb::Vector2 b, float phase)
{
    const zb::Vector2 span = b - a;
    const float length = span.Magnitude();
    // Equal end points give a zero step instead of a division by zero.
    const zb::Vector2 step = length > 0 ? span * (1.0f / length) : zb::Vector2{0, 0};
    float at = phase;
    for (auto& ref : dots) {
        zb::GameObject* dot = ref.get();
        // A null reference uses up no distance, so it leaves no gap in the line.
        if (!dot) continue;
        // From here `at` stops growing, so the remaining dots are hidden too.
        if (at > length) {
            dot->SetActive(false);
            continue;
        }
        const zb::Vector2 p = a + step * at;
        dot->transform().SetPosition({p.x, p.y, 0});
        dot->SetActive(true);
        at += m_spacing;
    }
}

void AimGuide::Show(zb::Vector2 from, zb::Vector2 dir)
{
    m_last = Trace(from, dir);
    // The first dot sits clear of the launcher; the line ends where the ball touches.
    Lay(m_dots, from, m_last.strike, m_spacing * 1.5f);
    if (m_last.hit)
        Lay(m_bounce, m_last.strike, m_last.strike + m_last.bounce * BOUNCE_LENGTH, m_spacing);
    else
        for (auto& ref : m_bounce)
            if (zb::GameObject* dot = ref.get()) dot->SetActive(false);
    m_shown = true;
}

void AimGuide::Hide()
{
    if (!m_shown) return;
    for (auto* list : {&m_dots, &m_bounce})
        for (auto& ref : *list)
            if (zb::GameObject* dot = ref.get()) dot->SetActive(false);
    m_shown = false;
}

void AimGuide::VisitRefs(const zb::RefVisitor& v)
{
    v.Each(m_dots);
    v.Each(m_bounce);
}
