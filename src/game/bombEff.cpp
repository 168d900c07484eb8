/*
 * Shows a bomb's two beams and takes them away again without outside help. SetPos starts the
 * countdown, places the beams, activates the object and restarts both opening tweens; Update
 * counts down and then returns the object to its pool, or just hides it when there is none.
 */
#include "src/game/bombEff.hpp"

#include "engine/core/OperationTable.hpp"

#include "engine/core/Time.hpp"
#include "engine/ui/TweenScale.hpp"
#include "src/game/GameObjectPool.hpp"

void bombEff::SetPos(zb::Vector3 pos)
{
    m_time = 0.3f;
    // Each beam follows the bomb on one axis and keeps its own place on the other, along which it
    // stretches.
    if (zb::GameObject* column = s.get())
        column->transform().SetLocalPosition({pos.x, column->transform().localPosition().y, 0});
    if (zb::GameObject* row = g.get())
        row->transform().SetLocalPosition({row->transform().localPosition().x, pos.y, 0});
    gameObject().SetActive(true);

    auto open = [](zb::TweenScale* tween, zb::Vector3 from) {
        if (!tween) return;
        tween->SetEnabled(true);
        // A pooled object's tween may still stand at its end from an earlier blast, so it is
        // rewound before it plays.
        tween->ResetToBeginning();
        tween->to = {1, 1, 0};
        tween->from = from;
        tween->duration = 0.2f;
        tween->PlayForward();
    };
    open(sscale.get(), {0, 1, 0});
    open(gscale.get(), {1, 0, 0});
}

void bombEff::Update()
{
    m_time -= zb::Time::deltaTime();
    if (m_time <= 0) {
        m_time = 0.3f;
        if (GameObjectPool* pool = m_pool.get())
            pool->Push(&gameObject());
        else
            gameObject().SetActive(false);
    }
}

void bombEff::VisitRefs(const zb::RefVisitor& v)
{
    v(s);
    v(g);
    v(sscale);
    v(gscale);
    v(m_pool);
}

const zb::OperationTable& bombEff::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<bombEff>({
        {"SetPos", &bombEff::SetPos},
    });
    return table;
}
