// The physics world seen through components: bodies follow transforms, contacts and overlaps
// reach both objects after the step, pooled objects leave and rejoin the world.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Trig.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/physics2d/Physics2D.hpp"
#include "engine/physics2d/Rigidbody2D.hpp"

using namespace zb;

namespace {
// Counts contacts and overlaps apart and keeps the name of the last partner as a string of its
// own, so a test can read it after the partner is gone.
class HitCounter : public Component {
    ZB_COMPONENT(HitCounter)
public:
    int contacts = 0;
    int overlaps = 0;
    std::string lastOther;
    bool hideOnContact = false;
    void OnCollisionEnter2D(const Collision2D& c) override
    {
        ++contacts;
        lastOther = c.gameObject->name();
        if (hideOnContact) gameObject().SetActive(false);  // back to its pool, inside the handler
    }
    void OnTriggerEnter2D(Collider2D& other) override
    {
        ++overlaps;
        lastOther = other.gameObject().name();
    }
};

// Hears contacts through a handler of its base class, as the game's block kinds do.
class HitBase : public Component {
public:
    int contacts = 0;
    void OnCollisionEnter2D(const Collision2D&) override { ++contacts; }
};
// Has no handler of its own, so contacts reach it only if the search for handlers looks at its
// base class too.
class InheritedHits final : public HitBase {
    ZB_COMPONENT(InheritedHits)
};

// Destroys what it is told to (a collider, a handler, a whole object) at once, from inside its
// contact handler.
class Breaker final : public Component {
    ZB_COMPONENT(Breaker)
public:
    // An Object pointer, so that one field can name a collider or a whole object. Null means there
    // is nothing left to break.
    Object* victim = nullptr;
    // Static because the breaker may be destroyed along with its ball; the count has to outlive
    // it. Each case sets it back to 0.
    static inline int s_broken = 0;
    void OnCollisionEnter2D(const Collision2D&) override
    {
        if (!victim) return;
        ++s_broken;
        // The field is emptied before the call and the pointer kept in a local, because this
        // object may no longer exist once DestroyImmediate returns. Nothing after that call may
        // touch a member.
        Object* v = victim;
        victim = nullptr;
        GameObject::DestroyImmediate(v);  // maybe this breaker too
    }
};

// Without gravity and with bounciness 1, the ball keeps its velocity until it hits something, so
// tests can work out its place as speed times time. The position is local to the parent, the
// velocity is in world units.
GameObject* MakeBall(const char* name, Vector2 at, Vector2 velocity, int layer, GameObject* parent = nullptr)
{
    GameObject* ball = GameObject::Create(name, parent);
    ball->SetLayer(layer);
    ball->transform().SetLocalPosition(at);
    auto* rb = ball->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    ball->AddComponent<CircleCollider2D>()->SetBounciness(1);
    rb->SetVelocity(velocity);
    return ball;
}

// A collider without a body of its own; tests that need one add it. The size is the full width and
// height, so a box of 98 at y = 200 reaches from 151 to 249.
GameObject* MakeBox(const char* name, Vector2 at, Vector2 size, bool trigger = false)
{
    GameObject* box = GameObject::Create(name);
    box->transform().SetLocalPosition(at);
    auto* c = box->AddComponent<BoxCollider2D>();
    c->SetSize(size);
    c->SetTrigger(trigger);
    return box;
}
}  // namespace

TEST(PhysicsBridge, BallBouncesOffABlockAndBothSidesHearIt)
{
    Engine engine;
    GameObject* ball = MakeBall("ball", {0, 0}, {0, 1000}, 8);
    GameObject* block = MakeBox("block", {0, 200}, {98, 98});
    auto* ballHits = ball->AddComponent<HitCounter>();
    auto* blockHits = block->AddComponent<HitCounter>();
    // At 1000 units a second each step covers 20. Twelve steps make 240, enough to reach the
    // block's lower face at 151 and fly back down, but too few for a second contact.
    for (int i = 0; i < 12; ++i) engine.StepFrame(0.02);
    EXPECT_EQ(ballHits->contacts, 1);
    EXPECT_EQ(blockHits->contacts, 1);
    EXPECT_EQ(ballHits->lastOther, "block");
    EXPECT_EQ(blockHits->lastOther, "ball");
    Vector2 v = ball->GetComponent<Rigidbody2D>()->velocity();
    EXPECT_FLOAT_EQ(v.y, -1000);  // restitution 1 keeps the speed
    // The block's lower face at 151 less 12 is 139: the ball has to be clear of the block again,
    // not stuck at it.
    EXPECT_LT(ball->transform().position().y, 200 - 49 - 12);
}

TEST(PhysicsBridge, HandlersInheritedFromABaseClassHearContactsToo)
{
    Engine engine;
    GameObject* ball = MakeBall("ball", {0, 0}, {0, 1000}, 8);
    GameObject* block = MakeBox("block", {0, 200}, {98, 98});
    auto* ballHits = ball->AddComponent<InheritedHits>();
    auto* blockHits = block->AddComponent<InheritedHits>();
    // The same flight as in the test above, so one contact is due on each side.
    for (int i = 0; i < 12; ++i) engine.StepFrame(0.02);
    EXPECT_EQ(ballHits->contacts, 1);
    EXPECT_EQ(blockHits->contacts, 1);
}

// The breaker destroys one of the four victims during the contact. No handler that would have come
// after it, on either object, may then be called.
TEST(PhysicsBridge, WhatAHandlerDestroysIsHeardOfNoMore)
{
    enum Victim { BLOCK_COLLIDER, BALL_COLLIDER, BLOCK_OBJECT, BALL_OBJECT };
    struct Case {
        const char* what;
        Victim victim;
    };
    const Case cases[] = {{"the block's collider", BLOCK_COLLIDER},
                          {"the ball's collider", BALL_COLLIDER},
                          {"the block", BLOCK_OBJECT},
                          {"the ball itself", BALL_OBJECT}};
    for (const Case& c : cases) {
        // A new engine for each case, gone at the end of the round, so no body or handler of one
        // case is left for the next.
        Engine engine;
        GameObject* ball = MakeBall("ball", {0, 0}, {0, 1000}, 8);
        GameObject* block = MakeBox("block", {0, 200}, {98, 98});
        auto* breaker = ball->AddComponent<Breaker>();
        // Indexed by Victim, so the order has to match the enumeration.
        Object* victims[] = {block->GetComponent<BoxCollider2D>(), ball->GetComponent<CircleCollider2D>(), block, ball};
        breaker->victim = victims[c.victim];
        // Added after the breaker, so that the counters on the ball have their turn after the
        // victim is gone. Placed before it, they would rightly hear the contact.
        auto* ballLater = ball->AddComponent<HitCounter>();
        auto* ballLast = ball->AddComponent<HitCounter>();
        auto* blockHits = block->AddComponent<HitCounter>();
        // Ids instead of pointers: some listeners are destroyed with the victim, and Resolve then
        // gives null where a pointer would dangle.
        const ObjectId listeners[] = {ballLater->Id(), ballLast->Id(), blockHits->Id()};
        Breaker::s_broken = 0;
        for (int i = 0; i < 12; ++i) engine.StepFrame(0.02);
        // Without this check the case would also pass if the ball had never reached the block.
        EXPECT_EQ(Breaker::s_broken, 1) << c.what;  // the contact came
        int heard = 0;
        for (ObjectId id : listeners)
            if (auto* h = static_cast<HitCounter*>(Object::Resolve(id))) heard += h->contacts;
        EXPECT_EQ(heard, 0) << c.what;
    }
}

// Runs what it is given at its first contact, from inside the handler.
class OnFirstContact final : public Component {
    ZB_COMPONENT(OnFirstContact)
public:
    std::function<void()> action;
    void OnCollisionEnter2D(const Collision2D&) override
    {
        // The exchange empties the field before the function runs, so it runs once at most, and an
        // empty field tells the test that the contact came. The running function is a temporary,
        // not the member.
        if (action) std::exchange(action, nullptr)();
    }
};

// Two balls strike one block in the same step. The first one's handler takes the block's shape
// away, or puts another object's shape in its place: the second contact names a shape that is
// gone and reaches no one, neither the block nor whoever holds a shape now.
TEST(PhysicsBridge, AContactWithAShapeTakenAwayEarlierInTheStepReachesNoOne)
{
    struct Case {
        const char* what;
        bool wholeBlock;  // else only its collider
        bool replaced;    // a shape is made at once for an object elsewhere
    };
    const Case cases[] = {{"the block's collider destroyed", false, false},
                          {"the block destroyed", true, false},
                          {"the block's collider destroyed, another made", false, true},
                          {"the block destroyed, another made", true, true}};
    for (const Case& c : cases) {
        Engine engine;
        // The balls start 20 to either side of the centre and the block reaches 49 each way, so
        // both strike its lower face in the same step. The test relies on the contact of the ball
        // made first being handed out first.
        GameObject* first = MakeBall("first", {-20, 0}, {0, 1000}, 8);
        GameObject* second = MakeBall("second", {20, 0}, {0, 1000}, 8);
        GameObject* block = MakeBox("block", {0, 200}, {98, 98});
        GameObject* elsewhere = GameObject::Create("elsewhere");
        // Far from the flight of both balls, so any contact counted here can only come from a
        // mix-up of shapes.
        elsewhere->transform().SetLocalPosition({0, -1000, 0});
        auto* secondHits = second->AddComponent<HitCounter>();
        auto* elsewhereHits = elsewhere->AddComponent<HitCounter>();
        const ObjectId blockHits = block->AddComponent<HitCounter>()->Id();
        auto* trigger = first->AddComponent<OnFirstContact>();
        trigger->action = [&] {
            // The cast gives both branches of the conditional a common type, since an object and a
            // collider pointer have none by themselves.
            GameObject::DestroyImmediate(c.wholeBlock ? static_cast<Object*>(block)
                                                      : block->GetComponent<BoxCollider2D>());
            // Made right after the other shape went, while the second contact is still waiting. If
            // shapes were told apart by their place in a list alone, this one could be taken for
            // the block's.
            if (c.replaced) elsewhere->AddComponent<BoxCollider2D>()->SetSize({98, 98});
        };
        for (int i = 0; i < 12; ++i) engine.StepFrame(0.02);
        EXPECT_FALSE(trigger->action) << c.what;  // the first ball struck the block
        EXPECT_EQ(secondHits->contacts, 0) << c.what;
        EXPECT_EQ(elsewhereHits->contacts, 0) << c.what;
        // The block may be gone with its counter; that counts as 0 contacts heard.
        const auto* h = static_cast<HitCounter*>(Object::Resolve(blockHits));
        EXPECT_EQ(h ? h->contacts : 0, 0) << c.what;
    }
}

// Adds a handler of its own kind to its object, or takes one away, while a contact is handed out.
class Rearranger final : public Component {
    ZB_COMPONENT(Rearranger)
public:
    // Used and cleared at the first contact, like the add flag, so a later contact changes
    // nothing.
    Component* remove = nullptr;
    bool add = false;
    HitCounter* added = nullptr;
    void OnCollisionEnter2D(const Collision2D&) override
    {
        // Removal comes before adding, so in the case with both, the new handler joins a list that
        // has already closed up.
        if (remove) GameObject::DestroyImmediate(remove);
        remove = nullptr;
        if (add) added = gameObject().AddComponent<HitCounter>();
        add = false;
    }
};

// The list of handlers changes while it is being walked. Every handler on the ball at the end has
// to have heard the one contact exactly once: none skipped when the list closes up, none called
// twice.
TEST(PhysicsBridge, HandlersAddedOrRemovedDuringAContactAreHeardAsTheListNowStands)
{
    struct Case {
        const char* what;
        bool remove, add;
        int before;  // more handlers ahead of them all
    };
    const Case cases[] = {{"one taken away", true, false, 0},
                          {"one added", false, true, 0},
                          {"one taken away, one added", true, true, 0},
                          {"one taken away among many", true, false, 4},
                          {"one added among many", false, true, 4}};
    for (const Case& c : cases) {
        Engine engine;
        GameObject* ball = MakeBall("ball", {0, 0}, {0, 1000}, 8);
        MakeBox("block", {0, 200}, {98, 98});
        std::vector<HitCounter*> counters;
        // Room for the handlers ahead, the two behind, the one kept and the one added.
        counters.reserve(static_cast<size_t>(c.before) + 4);
        for (int i = 0; i < c.before; ++i) counters.push_back(ball->AddComponent<HitCounter>());
        // Stands behind the handlers counted by c.before and ahead of the others, so the list
        // changes with some calls already made and some still to come.
        auto* rearranger = ball->AddComponent<Rearranger>();
        auto* removed = ball->AddComponent<HitCounter>();
        counters.push_back(ball->AddComponent<HitCounter>());  // moves up into the removed one's place
        counters.push_back(ball->AddComponent<HitCounter>());
        if (c.remove) rearranger->remove = removed;
        rearranger->add = c.add;
        for (int i = 0; i < 12; ++i) engine.StepFrame(0.02);
        // Only a counter that was not taken away may be read below; the pointer to a destroyed one
        // dangles.
        if (!c.remove) counters.push_back(removed);
        // One added joins the end of the list in time to hear the contact.
        if (c.add) counters.push_back(rearranger->added);
        // When a handler was to be added, the last entry stays null unless the contact came. The
        // check stops the test before the loop reads through it.
        ASSERT_EQ(counters.back() != nullptr, true) << c.what;
        for (const HitCounter* h : counters) EXPECT_EQ(h->contacts, 1) << c.what;
    }
}

TEST(PhysicsBridge, BodiesUnderMovedTurnedScaledParentsWriteBackWhereTheyAre)
{
    Engine engine;
    // The balls share a layer, so they would otherwise knock each other off their straight paths.
    Physics2D::IgnoreLayerCollision(8, 8, true);
    // A pool turned and scaled like no real one, with balls flying in it.
    GameObject* pool = GameObject::Create("pool");
    pool->transform().SetLocalPosition({40, -30, 0});
    pool->transform().SetLocalEulerZ(30);
    // Unequal scales under a turn are the hard case: writing a world position back needs the whole
    // inverse of the parent's transform, not an offset alone.
    pool->transform().SetLocalScale({2, 0.5f, 1});
    GameObject* a = MakeBall("a", {10, 0}, {300, 0}, 8, pool);
    GameObject* b = MakeBall("b", {-10, 5}, {0, -200}, 8, pool);
    // A moving body holding moving bodies, written back after the first of them and before the
    // second: the second lands where its body is (the first is carried on by its parent's move).
    GameObject* carrier = GameObject::Create("carrier");
    MakeBall("first", {0, 0}, {0, 100}, 8, carrier);
    // Added after the first ball's body and before the second's, which gives the order of writing
    // back that this test is about.
    carrier->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    carrier->GetComponent<Rigidbody2D>()->SetVelocity({250, 0});
    GameObject* second = MakeBall("second", {30, 0}, {0, -100}, 8, carrier);

    // "first" is left out: its parent moves after it was written back and carries it along, so its
    // transform does not match its body.
    const std::pair<GameObject*, Vector2> moving[] = {
        {a, {300, 0}}, {b, {0, -200}}, {carrier, {250, 0}}, {second, {0, -100}}};
    std::vector<Vector2> start;
    // World positions before any step. The velocities are in world units too, so the pool's turn
    // and scale do not enter the expected distances.
    for (const auto& [o, v] : moving) start.push_back(o->transform().position().xy());
    for (int i = 0; i < 10; ++i) engine.StepFrame(0.02);
    for (size_t i = 0; i < std::size(moving); ++i) {
        const auto& [o, v] = moving[i];
        const Vector2 at = o->transform().position().xy();
        const Vector2 body = o->GetComponent<Rigidbody2D>()->position();
        EXPECT_NEAR(at.x, body.x, 1e-3) << o->name();
        EXPECT_NEAR(at.y, body.y, 1e-3) << o->name();
        // Ten steps of 0.02 make 0.2 seconds: a flies 60 units to the right and the carrier 50,
        // whatever their parents look like.
        EXPECT_NEAR(at.x, start[i].x + v.x * 0.2f, 1e-2) << o->name();
        EXPECT_NEAR(at.y, start[i].y + v.y * 0.2f, 1e-2) << o->name();
    }
}

// Game code changes something between steps; the next step's world has it. The block sits in
// a row; a ray from the left along y = 0 finds its left face (nothing: -1).
TEST(PhysicsBridge, EveryChangeOfAPlacementReachesTheWorldByTheNextStep)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table may capture nothing; all they
        // change comes in as a parameter.
        void (*change)(GameObject& row, GameObject& block, GameObject& other);
        float face;
    };
    // A square turned by 45 degrees points a corner at the ray, so its edge is half the diagonal
    // away, about 69.3 instead of 49.
    const float half = 49, diagonal = 49 * std::sqrt(2.0f);
    const Case cases[] = {
        {"nothing", [](GameObject&, GameObject&, GameObject&) {}, -half},
        {"block moved",
         [](GameObject&, GameObject& b, GameObject&) {
             b.transform().SetLocalPosition({200, 0, 0});
         },
         200 - half},
        {"block placed in the world",
         [](GameObject&, GameObject& b, GameObject&) {
             b.transform().SetPosition({-100, 0, 0});
         },
         -100 - half},
        {"row moved",
         [](GameObject& r, GameObject&, GameObject&) {
             r.transform().SetLocalPosition({200, 0, 0});
         },
         200 - half},
        {"block turned", [](GameObject&, GameObject& b, GameObject&) { b.transform().SetLocalEulerZ(45); }, -diagonal},
        {"block turned in the world", [](GameObject&, GameObject& b, GameObject&) { b.transform().SetEulerZ(45); },
         -diagonal},
        {"block turned by angles",
         [](GameObject&, GameObject& b, GameObject&) {
             b.transform().SetLocalEulerAngles({0, 0, 45});
         },
         -diagonal},
        {"row turned", [](GameObject& r, GameObject&, GameObject&) { r.transform().SetLocalEulerZ(45); }, -diagonal},
        {"row scaled",
         [](GameObject& r, GameObject&, GameObject&) {
             r.transform().SetLocalScale({0.5f, 0.5f, 1});
         },
         -half / 2},
        {"block copied from one far away",
         [](GameObject&, GameObject& b, GameObject& o) { b.transform().CopyLocalFrom(o.transform()); }, -1},
        {"block moved to a row far away", [](GameObject&, GameObject& b, GameObject& o) { b.SetParent(&o); }, -1},
        {"block on a layer the ray skips", [](GameObject&, GameObject& b, GameObject&) { b.SetLayer(3); }, -1},
        {"block's shape set off its centre",
         [](GameObject&, GameObject& b, GameObject&) {
             b.GetComponent<BoxCollider2D>()->SetOffset({100, 0});
         },
         100 - half},
    };
    for (const Case& c : cases) {
        Engine engine;
        GameObject* row = GameObject::Create("row");
        GameObject* block = GameObject::Create("block", row);
        block->AddComponent<BoxCollider2D>()->SetSize({98, 98});
        GameObject* far = GameObject::Create("far");
        far->transform().SetLocalPosition({0, 1000, 0});
        // The step before the change puts the first placement into the world. Without it the
        // change would be part of the first placement, and one that goes unnoticed later would
        // still pass.
        engine.StepFrame(0.02);
        c.change(*row, *block, *far);
        engine.StepFrame(0.02);
        // The mask has every bit but that of layer 3, where one case puts the block.
        const RaycastHit2D hit = Physics2D::Raycast({-300, 0}, {1, 0}, -1, ~(1 << 3));
        // A miss reads as -1. No case expects a face near that, so a miss and a hit cannot be
        // confused.
        EXPECT_NEAR(hit ? hit.point.x : -1, c.face, 1e-3) << c.what;
    }
}

// Steps in which nothing but the balls moves pass the transforms by; what moves a shape later
// still reaches the world: a row the block was moved into, moved steps afterwards, or a body
// that carries the block along.
TEST(PhysicsBridge, ShapesFollowWhatMovesThemAfterQuietSteps)
{
    struct Case {
        const char* what;
        void (*setUp)(GameObject& other);
        void (*later)(GameObject& other);
    };
    const Case cases[] = {
        {"block moved into a row that moves later", [](GameObject&) {},
         [](GameObject& o) {
             o.transform().SetLocalPosition({300, 0, 0});
         }},
        {"block carried by a flying body",
         [](GameObject& o) {
             auto* body = o.AddComponent<Rigidbody2D>();
             body->SetGravityScale(0);
             body->SetVelocity({500, 0});
         },
         [](GameObject&) {}},
    };
    for (const Case& c : cases) {
        Engine engine;
        Physics2D::IgnoreLayerCollision(8, 8, true);
        GameObject* ball = MakeBall("ball", {0, -400}, {0, 100}, 8);
        GameObject* other = GameObject::Create("other");
        GameObject* block = GameObject::Create("block");
        block->AddComponent<BoxCollider2D>()->SetSize({98, 98});
        engine.StepFrame(0.02);
        block->SetParent(other, false);
        c.setUp(*other);
        for (int i = 0; i < 3; ++i) engine.StepFrame(0.02);
        c.later(*other);
        for (int i = 0; i < 2; ++i) engine.StepFrame(0.02);
        // A step places the shapes where their transforms were as it began.
        const float left = other->transform().position().x - 49;
        EXPECT_GT(left, 0) << c.what;  // it moved
        engine.StepFrame(0.02);
        const RaycastHit2D hit = Physics2D::Raycast({-300, 0}, {1, 0}, -1, 1);
        EXPECT_NEAR(hit ? hit.point.x : -1, left, 1e-3) << c.what;
        EXPECT_GT(ball->transform().position().y, -400) << c.what;  // the ball flew all along
    }
}

// A ball at rest goes where game code puts it, or where its pool is moved to, and stays where
// the physics left it while nothing moves it.
TEST(PhysicsBridge, ABodyMovedByGameCodeIsTeleportedThere)
{
    struct Case {
        const char* what;
        void (*change)(GameObject& pool, GameObject& ball);
        Vector2 at;
    };
    // The ball sits at (10, 0) in a pool at (0, 100), so it starts at (10, 100). Turning the pool
    // by 90 degrees makes the offset (0, 10), hence (0, 110). Taken out of the pool it keeps its
    // local position and lands at (10, 0).
    const Case cases[] = {
        {"nothing", [](GameObject&, GameObject&) {}, {10, 100}},
        {"ball moved",
         [](GameObject&, GameObject& b) {
             b.transform().SetLocalPosition({50, 20, 0});
         },
         {50, 120}},
        {"pool moved",
         [](GameObject& p, GameObject&) {
             p.transform().SetLocalPosition({0, 200, 0});
         },
         {10, 200}},
        {"pool turned", [](GameObject& p, GameObject&) { p.transform().SetLocalEulerZ(90); }, {0, 110}},
        {"ball moved out of the pool", [](GameObject&, GameObject& b) { b.SetParent(nullptr); }, {10, 0}},
    };
    for (const Case& c : cases) {
        Engine engine;
        GameObject* pool = GameObject::Create("pool");
        pool->transform().SetLocalPosition({0, 100, 0});
        GameObject* ball = MakeBall("ball", {10, 0}, {0, 0}, 8, pool);
        // Gives the physics world the starting place, so the change after it has to move a body
        // that already exists.
        engine.StepFrame(0.02);
        c.change(*pool, *ball);
        engine.StepFrame(0.02);
        // Reads the body, not the transform: the transform would show the new place even if the
        // physics never heard of it.
        const Vector2 body = ball->GetComponent<Rigidbody2D>()->position();
        EXPECT_NEAR(body.x, c.at.x, 1e-3) << c.what;
        EXPECT_NEAR(body.y, c.at.y, 1e-3) << c.what;
    }
}

// A flying ball whose body changes type moves as the new type from the next step on: a
// kinematic one no longer writes its place to the transform, a dynamic one does again.
TEST(PhysicsBridge, ABodyGivenAnotherTypeMovesAsThatTypeFromTheNextStep)
{
    struct Case {
        const char* what;
        RigidbodyType2D to;
        bool transformMoves;
    };
    const Case cases[] = {{"made kinematic", RigidbodyType2D::Kinematic, false},
                          {"made static", RigidbodyType2D::Static, false},
                          {"made kinematic and dynamic again", RigidbodyType2D::Dynamic, true}};
    for (const Case& c : cases) {
        Engine engine;
        GameObject* ball = MakeBall("ball", {0, 0}, {0, 500}, 8);
        auto* body = ball->GetComponent<Rigidbody2D>();
        for (int i = 0; i < 3; ++i) engine.StepFrame(0.02);
        // The last case goes through kinematic for one step before it turns dynamic again, so it
        // tests the way back as well.
        body->SetBodyType(c.to == RigidbodyType2D::Dynamic ? RigidbodyType2D::Kinematic : c.to);
        engine.StepFrame(0.02);
        if (c.to == RigidbodyType2D::Dynamic) body->SetBodyType(RigidbodyType2D::Dynamic);
        // Taken after the last change of type, so distance covered before it does not count.
        const float before = ball->transform().position().y;
        for (int i = 0; i < 5; ++i) engine.StepFrame(0.02);
        const float moved = ball->transform().position().y - before;
        // Five steps make 0.1 seconds, so 500 units a second give 50. The velocity is not set
        // again after the changes: the body that is dynamic again has to have kept it.
        EXPECT_NEAR(moved, c.transformMoves ? 500 * 0.1f : 0.0f, 1e-2) << c.what;
    }
}

TEST(PhysicsBridge, FastBallCollectsAnItemItCrossesWithinOneStep)
{
    Engine engine;
    MakeBall("ball", {0, 0}, {0, 5000}, 8);
    GameObject* item = MakeBox("item", {0, 50}, {50, 50}, true);
    auto* itemHits = item->AddComponent<HitCounter>();
    engine.StepFrame(0.02);  // 100 units in one step: straight through the item
    // The item reaches from 25 to 75 and the ball goes from 0 to 100. Looking only at where it
    // starts and ends would miss the item; the path between has to be tested.
    EXPECT_EQ(itemHits->overlaps, 1);
    EXPECT_EQ(itemHits->lastOther, "ball");
}

TEST(PhysicsBridge, BlockSlidOntoTheBottomLineByItsTransformReportsOneOverlap)
{
    Engine engine;
    GameObject* line = MakeBox("endline", {0, -500}, {700, 4}, true);
    GameObject* block = MakeBox("block", {0, -400}, {98, 98});
    // The block gets a body but is placed by its transform, as a row sliding down is. Kinematic
    // keeps the physics from moving it.
    block->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    auto* lineHits = line->AddComponent<HitCounter>();
    engine.StepFrame(0.02);
    // The block's lower edge is at -449 and the line's upper edge at -498, so nothing touches yet.
    EXPECT_EQ(lineHits->overlaps, 0);
    block->transform().SetLocalPosition({0, -480, 0});  // the row slid down
    engine.StepFrame(0.02);
    // Now the block reaches from -431 down to -529, across the line. The second step leaves it
    // there and may not report the same overlap again.
    engine.StepFrame(0.02);
    EXPECT_EQ(lineHits->overlaps, 1);
}

TEST(PhysicsBridge, BallsOnASelfIgnoringLayerPassThroughEachOther)
{
    Engine engine;
    Physics2D::IgnoreLayerCollision(8, 8, true);
    GameObject* a = MakeBall("a", {-100, 0}, {1000, 0}, 8);
    GameObject* b = MakeBall("b", {100, 0}, {-1000, 0}, 8);
    auto* hits = a->AddComponent<HitCounter>();
    // Each ball covers 200 units head-on toward the other. Passing through, they change sides,
    // which the signs of x show; a bounce would send both back.
    for (int i = 0; i < 10; ++i) engine.StepFrame(0.02);
    EXPECT_EQ(hits->contacts, 0);
    EXPECT_GT(a->transform().position().x, 0);
    EXPECT_LT(b->transform().position().x, 0);
}

TEST(PhysicsBridge, PooledObjectsLeaveAndRejoinTheWorld)
{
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
    // The place is set while the ball is hidden and the velocity after it is shown, so the body
    // rejoins with the new place and not the one at the block where it left.
    ball->SetActive(true);
    ball->GetComponent<Rigidbody2D>()->SetVelocity({0, 1000});
    for (int i = 0; i < 12; ++i) engine.StepFrame(0.02);
    // The counter was not reset: one contact from each flight. A body that had not rejoined would
    // leave it at 1.
    EXPECT_EQ(hits->contacts, 2);
}

TEST(PhysicsBridge, InstantiatedCopiesGetBodiesOfTheirOwn)
{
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
    // The left copy reaches from -149 to -51 and the ray starts at -300, so it travels 151.
    EXPECT_NEAR(hit.distance, 300 - 100 - 49, 1e-3);
    // Exactly the two copies. The template has a collider as well, but takes no part in the world.
    EXPECT_EQ(Physics2D::RaycastAll({-300, 0}, {1, 0}).size(), 2u);
}

TEST(PhysicsBridge, DiamondIsARotatedScaledBox)
{
    Engine engine;
    GameObject* d = MakeBox("diamond", {0, 0}, {98, 98});
    d->transform().SetLocalEulerZ(45);
    d->transform().SetLocalScale({0.7f, 0.7f, 1});
    engine.StepFrame(0.02);
    RaycastHit2D hit = Physics2D::Raycast({-200, 0}, {1, 0});
    ASSERT_TRUE(hit);
    // The side is 98 * 0.7 = 68.6, so half the diagonal is about 48.5 and the tip lies at x =
    // -48.5. Scale and turn both have to reach the shape for this.
    EXPECT_NEAR(hit.point.x, -98 * 0.7f * std::sqrt(2.0f) / 2, 0.05);  // the tip of the diamond
}

TEST(PhysicsBridge, SameInputsGiveTheSameRunFrameForFrame)
{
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
            balls.push_back(MakeBall("b", {0, -300}, {2000 * Trig::Cos(a), 2000 * Trig::Sin(a)}, 8));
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
