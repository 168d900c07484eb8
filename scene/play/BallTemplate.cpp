// The ball: a small fast circle with no gravity that bounces without loss, wearing the selected
// skin, with the slide home whose end hands it back to its pool.
#include "engine/physics2d/Collider2D.hpp"
#include "engine/physics2d/Rigidbody2D.hpp"
#include "engine/ui/TweenPosition.hpp"
#include "scene/ZimbalScene.hpp"
#include "scene/play/PlayBuild.hpp"
#include "src/game/Ball.hpp"

namespace play {

// The launch is one fixed step of the force 800 x aim: speed = 800 x 0.02 s / mass. At 1/150 the
// ball flies 2,400 units a second and crosses the 930-unit field in about 0.4 s.
inline constexpr float BALL_MASS = 1.0f / 150.0f;

zb::GameObject* BuildBallTemplate()
{
    zb::GameObject* root = zb::GameObject::CreateTemplate("Ball");
    root->SetLayer(BALL_LAYER);
    root->SetTag("ball");
    auto* body = root->AddComponent<zb::Rigidbody2D>();
    body->SetGravityScale(0);
    body->SetDrag(0);
    body->SetMass(BALL_MASS);
    auto* circle = root->AddComponent<zb::CircleCollider2D>();
    circle->SetRadius(BALL_RADIUS);
    circle->SetBounciness(1);
    circle->SetFriction(0);
    auto* ball = root->AddComponent<Ball>();

    auto* slide = root->AddComponent<zb::TweenPosition>();
    slide->duration = 0.3f;
    slide->delay = 0.1f;
    slide->method = zb::Tween::Method::EaseInOut;
    slide->SetEnabled(false);
    zb::Binding home;
    home.target = ball;
    home.operation = "PushBall";
    slide->onFinished.push_back(home);

    zb::Sprite* skin = AddSprite(root, "ball01", 26, 26, DEPTH_BALL);

    ball->m_rigidbody = body;
    ball->m_tp = slide;
    ball->m_ballSprite = skin;
    root->SetActive(false);
    return root;
}

}  // namespace play
