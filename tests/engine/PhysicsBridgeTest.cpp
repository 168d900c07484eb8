// The physics world seen through components: bodies follow transforms, contacts and overlaps
// reach both objects after the step, pooled objects leave and rejoin the world.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/physics2d/Physics2D.hpp"
#include "engine/physics2d/Rigidbody2D.hpp"

using namespace zb;

namespace {
class HitCounter : public Component {
    ZB_COMPONENT(HitCounter)
public:
    int contacts = 0;
    int overlaps = 0;
    std::string lastOther;
    bool hideOnContact = false;
    void OnCollisionEnter2D(const Collision2D& c) override {
        ++contacts;
        lastOther = c.gameObject->name();
        if (hideOnContact) gameObject().SetActive(false);  // back to its pool, inside the handler
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        ++overlaps;
        lastOther = other.gameObject().name();
    }
};

GameObject* MakeBall(const char* name, Vector2 at, Vector2 velocity, int layer) {
    GameObject* ball = GameObject::Create(name);
    ball->SetLayer(layer);
    ball->transform().SetLocalPosition(at);
    auto* rb = ball->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    ball->AddComponent<CircleCollider2D>()->SetBounciness(1);
    rb->SetVelocity(velocity);
    return ball;
}

GameObject* MakeBox(const char* name, Vector2 at, Vector2 size, bool trigger = false) {
    GameObject* box = GameObject::Create(name);
    box->transform().SetLocalPosition(at);
    auto* c = box->AddComponent<BoxCollider2D>();
    c->SetSize(size);
    c->SetTrigger(trigger);
    return box;
}
}  // namespace

TEST(PhysicsBridge, BallBouncesOffABlockAndBothSidesHearIt) {
    Engine engine;
    GameObject* ball = MakeBall("ball", {0, 0}, {0, 1000}, 8);
    GameObject* block = MakeBox("block", {0, 200}, {98, 98});
    auto* ballHits = ball->AddComponent<HitCounter>();
    auto* blockHits = block->AddComponent<HitCounter>();
    for (int i = 0; i < 12; ++i) engine.StepFrame(0.02);
    EXPECT_EQ(ballHits->contacts, 1);
    EXPECT_EQ(blockHits->contacts, 1);
    EXPECT_EQ(ballHits->lastOther, "block");
    EXPECT_EQ(blockHits->lastOther, "ball");
    Vector2 v = ball->GetComponent<Rigidbody2D>()->velocity();
    EXPECT_FLOAT_EQ(v.y, -1000);  // restitution 1 keeps the speed
    EXPECT_LT(ball->transform().position().y, 200 - 49 - 12);
}

TEST(PhysicsBridge, FastBallCollectsAnItemItCrossesWithinOneStep) {
    Engine engine;
    MakeBall("ball", {0, 0}, {0, 5000}, 8);
    GameObject* item = MakeBox("item", {0, 50}, {50, 50}, true);
    auto* itemHits = item->AddComponent<HitCounter>();
    engine.StepFrame(0.02);  // 100 units in one step: straight through the item
    EXPECT_EQ(itemHits->overlaps, 1);
    EXPECT_EQ(itemHits->lastOther, "ball");
}

TEST(PhysicsBridge, BlockSlidOntoTheBottomLineByItsTransformReportsOneOverlap) {
    Engine engine;
    GameObject* line = MakeBox("endline", {0, -500}, {700, 4}, true);
    GameObject* block = MakeBox("block", {0, -400}, {98, 98});
    block->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    auto* lineHits = line->AddComponent<HitCounter>();
    engine.StepFrame(0.02);
    EXPECT_EQ(lineHits->overlaps, 0);
    block->transform().SetLocalPosition({0, -480, 0});  // the row slid down
    engine.StepFrame(0.02);
    engine.StepFrame(0.02);
    EXPECT_EQ(lineHits->overlaps, 1);
}

TEST(PhysicsBridge, BallsOnASelfIgnoringLayerPassThroughEachOther) {
    Engine engine;
    Physics2D::IgnoreLayerCollision(8, 8, true);
    GameObject* a = MakeBall("a", {-100, 0}, {1000, 0}, 8);
    GameObject* b = MakeBall("b", {100, 0}, {-1000, 0}, 8);
    auto* hits = a->AddComponent<HitCounter>();
    for (int i = 0; i < 10; ++i) engine.StepFrame(0.02);
    EXPECT_EQ(hits->contacts, 0);
    EXPECT_GT(a->transform().position().x, 0);
    EXPECT_LT(b->transform().position().x, 0);
}

TEST(PhysicsBridge, PooledObjectsLeaveAndRejoinTheWorld) {
    Engine engine;
    GameObject* ball = MakeBall("ball", {0, 0}, {0, 1000}, 8);
    MakeBox("block", {0, 200}, {98, 98});
    auto* hits = ball->AddComponent<HitCounter>();
    hits->hideOnContact = true;
    for (int i = 0; i < 12; ++i) engine.StepFrame(0.02);
    EXPECT_FALSE(ball->activeSelf());
    EXPECT_EQ(hits->contacts, 1);
    // Shown again at the start: the body is where game code put it.
    ball->transform().SetLocalPosition({0, 0, 0});
    ball->SetActive(true);
    ball->GetComponent<Rigidbody2D>()->SetVelocity({0, 1000});
    for (int i = 0; i < 12; ++i) engine.StepFrame(0.02);
    EXPECT_EQ(hits->contacts, 2);
}

TEST(PhysicsBridge, InstantiatedCopiesGetBodiesOfTheirOwn) {
    Engine engine;
    GameObject* templ = GameObject::CreateTemplate("Block");
    templ->AddComponent<BoxCollider2D>()->SetSize({98, 98});
    GameObject* a = GameObject::Instantiate(*templ);
    GameObject* b = GameObject::Instantiate(*templ);
    a->transform().SetLocalPosition({-100, 0, 0});
    b->transform().SetLocalPosition({100, 0, 0});
    engine.StepFrame(0.02);
    RaycastHit2D hit = Physics2D::Raycast({-300, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->gameObject(), a);
    EXPECT_NEAR(hit.distance, 300 - 100 - 49, 1e-3);
    EXPECT_EQ(Physics2D::RaycastAll({-300, 0}, {1, 0}).size(), 2u);
}

TEST(PhysicsBridge, DiamondIsARotatedScaledBox) {
    Engine engine;
    GameObject* d = MakeBox("diamond", {0, 0}, {98, 98});
    d->transform().SetLocalEulerZ(45);
    d->transform().SetLocalScale({0.7f, 0.7f, 1});
    engine.StepFrame(0.02);
    RaycastHit2D hit = Physics2D::Raycast({-200, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, -98 * 0.7f * std::sqrt(2.0f) / 2, 0.05);  // the tip of the diamond
}

TEST(PhysicsBridge, SameInputsGiveTheSameRunFrameForFrame) {
    auto run = [] {
        Engine engine;
        Physics2D::IgnoreLayerCollision(8, 8, true);
        MakeBox("top", {0, 500}, {700, 10});
        MakeBox("bottom", {0, -500}, {700, 10});
        MakeBox("left", {-350, 0}, {10, 1000});
        MakeBox("right", {350, 0}, {10, 1000});
        MakeBox("block", {30, 100}, {98, 98});
        std::vector<GameObject*> balls;
        for (int i = 0; i < 20; ++i) {
            float a = static_cast<float>(Random::Range(0, 360)) * DEG2RAD;
            balls.push_back(MakeBall("b", {0, -300}, {2000 * std::cos(a), 2000 * std::sin(a)}, 8));
        }
        std::vector<float> trace;
        for (int f = 0; f < 120; ++f) {
            engine.Step();
            for (GameObject* b : balls) {
                trace.push_back(b->transform().position().x);
                trace.push_back(b->transform().position().y);
            }
        }
        return trace;
    };
    EXPECT_EQ(run(), run());
}
