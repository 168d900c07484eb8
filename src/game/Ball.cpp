#include "src/game/Ball.hpp"

#include <cstdio>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/physics2d/Rigidbody2D.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/TweenPosition.hpp"
#include "src/framework/StatusLine.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/GameObjectPool.hpp"
#include "src/game/InGame.hpp"
#include "src/game/SkinLookup.hpp"

// Leaves m_isStop to the caller, which sets it beforehand. An aim of (0.6, 0.8) with the default
// m_value gives a force of (480, 640); the resting ball gets an aim of zero, so it is armed too
// but goes nowhere.
void Ball::Set(zb::Vector3 start, zb::Vector2 dir)
{
    m_count = 0;
    transform().SetLocalPosition(start);
    m_one = 1;
    m_dir = {dir.x * m_value.x, dir.y * m_value.y};
}

void Ball::Launch()
{
    // BallManager launches a ball as it fires it; the ball's own next step then finds 2 here and
    // adds no second force.
    if (m_one != 1) return;
    m_one = 2;
    if (zb::Rigidbody2D* body = m_rigidbody.get()) body->AddForce(m_dir, zb::ForceMode2D::Force);
}

void Ball::Setting()
{
    const int selected = SkinLookup::SelectedBallIndex();
    if (m_ballInfoIndex == selected) return;
    m_ballInfoIndex = selected;
    if (zb::Sprite* s = m_ballSprite.get()) s->SetSpriteName(SkinLookup::SelectedBallSprite());
}

// Does not count the ball home; callers that need that call BallCheck themselves.
void Ball::ReturnToPool()
{
    BallManager* manager = BallManager::Instance();
    if (GameObjectPool* pool = manager ? manager->m_pool.get() : nullptr)
        pool->Push(&gameObject());
    else
        gameObject().SetActive(false);
}

BallManager* Ball::Manager()
{
    if (BallManager* known = m_manager.get()) return known;
    BallManager* found = BallManager::Instance();
    // A failed lookup stores null, so the next step tries again.
    m_manager = found;
    return found;
}

void Ball::FixedUpdate()
{
    BallManager* manager = Manager();
    if (!manager) return;
    if (!m_isStop) manager->m_aliveBallCount += 1;

    // The body is looked up only where it is used: a ball in flight, every step, uses none.
    const zb::Vector3 p = transform().localPosition();
    // This exit skips the first-down part of Stop, so a ball lost outside the field does not set
    // the next firing point.
    if (p.x > FIELD_LIMIT || p.x < -FIELD_LIMIT || p.y > FIELD_LIMIT || p.y < -FIELD_LIMIT) {
        m_count = 0;
        m_one = 3;
        m_isStop = true;
        if (zb::Rigidbody2D* body = m_rigidbody.get()) body->SetVelocity({0, 0});
        ReturnToPool();
        manager->BallCheck();
        return;
    }

    if (gameObject().layer() != manager->m_ballLayer) gameObject().SetLayer(manager->m_ballLayer);

    // The whole launch comes from this one step: a continuous force over one fixed step.
    if (m_one == 1) Launch();
    // Repeated at every step, so speed a stopped ball picks up from a contact does not last.
    if (m_isStop)
        if (zb::Rigidbody2D* body = m_rigidbody.get()) {
            body->SetVelocity({0, 0});
            body->SetGravityScale(0);
        }
}

void Ball::OnCollisionEnter2D(const zb::Collision2D& c)
{
    if (!c.gameObject) return;
    const zb::GameObject& other = *c.gameObject;
    if (other.CompareTag("system") || other.CompareTag("endline")) return;

    if (other.CompareTag("leftline")) {
        m_leftCheck = true;
    } else if (other.CompareTag("rightline")) {
        m_rightCheck = true;
    } else if (!other.CompareTag("upline")) {
        m_leftCheck = m_rightCheck = false;
        m_horizontalCount = 0;
    }

    if (m_leftCheck && m_rightCheck) {
        m_horizontalCount += 1;
        if (m_horizontalCount > 7) {
            // A ball caught bouncing from side to side would never come down by itself. The line
            // is made on the stack: a full volley can do this many times a frame.
            char line[48];
            std::snprintf(line, sizeof line, "m_horizontalCount%d", static_cast<int>(m_horizontalCount));
            zb::Log::Info(line);
            if (zb::Rigidbody2D* body = m_rigidbody.get()) body->AddForce({0, -200}, zb::ForceMode2D::Force);
            m_horizontalCount = 0;
        }
    }

    // Mostly the same name as the contact before (the blocks share theirs): copied only when not.
    if (StatusLine::m_lastLog != other.name()) StatusLine::m_lastLog = other.name();
    m_count += 1;
}

void Ball::Stop()
{
    BallManager* manager = BallManager::Instance();
    m_count = 0;
    m_one = 3;
    m_isStop = true;
    if (zb::Rigidbody2D* body = m_rigidbody.get()) body->SetVelocity({0, 0});

    zb::Vector3 p = transform().localPosition();
    // Every ball rests at the same height, wherever its contact left it.
    p.y = REST_Y;
    transform().SetLocalPosition(p);
    if (!manager) return;

    if (!manager->m_isFirstDown) {
        // The first ball down fixes where the next volley starts, kept within the seven columns.
        if (p.x > 300) p.x = 300;
        if (p.x < -300) p.x = -300;
        transform().SetLocalPosition(p);
        manager->m_firstPos = p;
        if (InGame* game = InGame::Instance()) game->SetCharPos(p);
        manager->m_isFirstDown = true;
        manager->m_firstGameobj = &gameObject();
        manager->BallCheck();
        return;
    }
    // This ball is not counted yet: that waits for PushBall at the end of the slide. Without m_tp
    // no slide starts, and the manager's stall guard is left to end the turn.
    if (zb::TweenPosition* slide = m_tp.get()) {
        slide->SetEnabled(true);
        slide->from = transform().localPosition();
        slide->to = manager->m_firstPos;
        slide->delay = 0.1f;
        slide->duration = 0.3f;
        slide->ResetToBeginning();
        slide->PlayForward();
    }
}

void Ball::PushBall()
{
    // The ball is back in the pool before the count can end the turn.
    ReturnToPool();
    if (BallManager* manager = BallManager::Instance()) manager->BallCheck();
}

// Clearing the field must not advance the turn, so there is no BallCheck here.
void Ball::ClearBall() { ReturnToPool(); }

void Ball::VisitRefs(const zb::RefVisitor& v)
{
    v(m_rigidbody);
    v(m_tp);
    v(m_ballSprite);
}

const zb::OperationTable& Ball::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<Ball>({
        {"Setting", &Ball::Setting},
        {"Stop", &Ball::Stop},
        {"PushBall", &Ball::PushBall},
        {"ClearBall", &Ball::ClearBall},
        {"ReturnToPool", &Ball::ReturnToPool},
        {"Manager", &Ball::Manager},
    });
    return table;
}
