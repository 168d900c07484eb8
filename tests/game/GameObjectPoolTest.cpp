// The pool hands out copies last in first out, doubles when it runs dry, and holds an object
// pushed twice twice.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "src/game/GameObjectPool.hpp"

namespace {
// A pool in an engine of its own. The pool pointer is good only while the setup lives, because the
// engine holds the scene the pool is in.
struct PoolSetup {
    zb::Engine engine;
    GameObjectPool* pool = nullptr;
    explicit PoolSetup(int count, bool withTemplate = true)
    {
        // The scale of 2 differs from the default on purpose: a copy that comes out at scale 1
        // shows that the template's scale was not taken over.
        zb::GameObject* templ = zb::GameObject::CreateTemplate("Chip");
        templ->transform().SetLocalScale({2, 2, 2});
        engine.BuildIntoActiveScene([&] {
            // The fields are set after AddComponent but inside the build callback. The pool is
            // already filled when the callback's build returns, as the tests find the copies
            // without stepping a frame.
            pool = zb::GameObject::Create("Pool")->AddComponent<GameObjectPool>();
            pool->MakeObject = withTemplate ? templ : nullptr;
            pool->poolCount = count;
            pool->m_autoNumName = true;
            pool->m_newName = "chip";
        });
    }
};
}  // namespace

TEST(GameObjectPool, GrowsByDoublingWhenEmpty)
{
    PoolSetup s(10);
    ASSERT_EQ(s.pool->waitStack.size(), 10u);
    std::vector<zb::GameObject*> taken;
    taken.reserve(10);
    // Ten pops empty the stack exactly; growth waits for the next Pop, so poolCount is still 10
    // afterwards.
    for (int i = 0; i < 10; ++i) taken.push_back(s.pool->Pop());
    EXPECT_EQ(s.pool->poolCount, 10);
    // The stack is empty here, so ten more copies are made (10 to 20), the top one is handed out
    // and 9 stay waiting.
    zb::GameObject* eleventh = s.pool->Pop();
    EXPECT_EQ(s.pool->poolCount, 20);
    // Popped objects remain children of the pool until someone gives them another parent, so all
    // 20 are counted.
    EXPECT_EQ(s.pool->gameObject().childCount(), 20u);
    EXPECT_EQ(eleventh->name(), "chip_19");  // the newest copy is on top
    EXPECT_EQ(s.pool->waitStack.size(), 9u);
    EXPECT_FALSE(eleventh->activeSelf());
    EXPECT_EQ(eleventh->transform().localScale(), zb::Vector3::One());  // m_synScale off
}

TEST(GameObjectPool, LastPushedComesOutFirstAndTwicePushedIsHeldTwice)
{
    PoolSetup s(3);
    zb::GameObject* a = s.pool->Pop();
    zb::GameObject* b = s.pool->Pop();
    a->SetActive(true);
    s.pool->Push(a);
    s.pool->Push(b);
    // Push does not look for duplicates. From the bottom the stack now ends in a, b, b, and the
    // same object goes out to two callers.
    s.pool->Push(b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(s.pool->Pop(), b);
    EXPECT_EQ(s.pool->Pop(), b);
    EXPECT_EQ(s.pool->Pop(), a);
}

TEST(GameObjectPool, WithoutTemplateItGivesNothingRatherThanCrash)
{
    zb::Log::SetEnabled(false);
    // Two ways to fail to grow: no template to copy, and a count of 0, which doubling leaves at 0.
    for (auto [count, withTemplate] : {std::pair{10, false}, std::pair{0, true}}) {
        PoolSetup s(count, withTemplate);
        EXPECT_EQ(s.pool->Pop(), nullptr) << count << " " << withTemplate;
        // A failed growth must leave the count as it was, so 10 does not become 20 without any
        // copies behind it.
        EXPECT_EQ(s.pool->poolCount, count);
    }
    zb::Log::SetEnabled(true);
}
