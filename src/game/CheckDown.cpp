#include "src/game/CheckDown.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "src/game/Ball.hpp"

void CheckDown::OnCollisionEnter2D(const zb::Collision2D& c)
{
    if (!c.gameObject) return;
    if (Ball* ball = c.gameObject->GetComponent<Ball>(); ball && ball->m_count > 0) ball->Stop();
}
