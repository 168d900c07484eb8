#pragma once
// The dotted line shown while aiming: from the firing point along the aim to where the first
// ball would first strike a wall or a block, then a short stretch along the direction it would
// bounce off in. The strike is found with the physics world's own sweep of a circle of the ball's
// radius, so the line shows what the first ball will do; it never shows more than the first
// bounce.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"

class AimGuide final : public zb::Component {
    ZB_COMPONENT(AimGuide)
public:
    std::vector<zb::Ref<zb::GameObject>> m_dots;    // the line to the strike, nearest first
    std::vector<zb::Ref<zb::GameObject>> m_bounce;  // the stretch after it
    float m_spacing = 22;                           // units between two dots
    float m_ballRadius = 12;
    int m_ballLayer = 0;

    struct Path {
        bool hit = false;
        zb::Vector2 strike;  // the ball's centre when it first touches something (world)
        zb::Vector2 bounce;  // unit direction after the strike
        std::string struck;  // the name of what it strikes
    };
    // The first ball's path from `from` (world) along the unit direction `dir`.
    Path Trace(zb::Vector2 from, zb::Vector2 dir) const;

    // Shows the guide for a shot from the world point `from` along the unit direction `dir`.
    void Show(zb::Vector2 from, zb::Vector2 dir);
    void Hide();
    bool shown() const { return m_shown; }
    const Path& lastPath() const { return m_last; }

    void VisitRefs(const zb::RefVisitor& v) override;

private:
    // Places the dots of `dots` from a to b (world), hiding the ones left over.
    void Lay(std::vector<zb::Ref<zb::GameObject>>& dots, zb::Vector2 a, zb::Vector2 b, float phase);
    bool m_shown = false;
    Path m_last;
};
