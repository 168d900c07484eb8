// The single-instance accessor: finding, making, and the shutting-down rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "src/framework/Singleton.hpp"

namespace {

// Checks Singleton<T> through two components that add nothing, so the behaviour seen is the
// template's own. Instance() returns a component already in the scene or makes one on a persistent
// object, and answers null once the engine has quit or that class's instance was destroyed. Each
// test starts by building an Engine, and a new one clears the shut-down state. The fixture
// collects warnings through the log sink.
class Alpha : public Singleton<Alpha> {
    ZB_COMPONENT(Alpha)
};
class Beta : public Singleton<Beta> {
    ZB_COMPONENT(Beta)
};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink holds this, so TearDown has to replace it before the fixture goes away. Each
        // line is copied into a string because the view need not outlive the call.
        zb::Log::SetSink([this](zb::LogLevel level, std::string_view line) {
            if (level == zb::LogLevel::Warning) warnings.emplace_back(line);
        });
    }
    void TearDown() override { zb::Log::SetSink({}); }
    std::vector<std::string> warnings;
};

}  // namespace

TEST_F(SingletonTest, MakesOneObjectThatSurvivesSceneLoads)
{
    zb::Engine engine;
    Alpha* first = Alpha::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "Alpha (Singleton)");
    EXPECT_EQ(first->gameObject().scene(), &engine.persistentScene());
    EXPECT_EQ(Alpha::Instance(), first);

    engine.RegisterScene("Other", [] {});
    engine.LoadScene("Other");
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(Alpha::Instance(), first);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SingletonTest, FindsTheSceneComponentAndLeavesItsName)
{
    zb::Engine engine;
    zb::GameObject* holder = zb::GameObject::Create("Managers");
    zb::GameObject* child = zb::GameObject::Create("Alpha here", holder);
    // The component sits on a child, so the search has to reach below the root objects.
    Alpha* placed = child->AddComponent<Alpha>();
    EXPECT_EQ(Alpha::Instance(), placed);
    EXPECT_EQ(child->name(), "Alpha here");
    EXPECT_EQ(child->scene(), &engine.activeScene());
}

TEST_F(SingletonTest, QuitSwitchesEveryClassToShuttingDown)
{
    zb::Engine engine;
    ASSERT_NE(Alpha::Instance(), nullptr);
    ASSERT_NE(Beta::Instance(), nullptr);
    engine.StepFrame(1.0 / 60);
    engine.Quit();
    engine.Step();
    EXPECT_EQ(Alpha::Instance(), nullptr);
    EXPECT_EQ(Beta::Instance(), nullptr);
    // Each refused call logs one line, in call order; the size is asserted first because the next
    // lines index the list.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "[Singleton] Instance 'Alpha' already destroyed. Returning null.");
    EXPECT_EQ(warnings[1], "[Singleton] Instance 'Beta' already destroyed. Returning null.");
}

TEST_F(SingletonTest, DestroyingOneStopsItsClassOnly)
{
    zb::Engine engine;
    Alpha* made = Alpha::Instance();
    zb::GameObject::Create("second")->AddComponent<Alpha>();
    ASSERT_NE(Beta::Instance(), nullptr);
    // Alpha's instance goes away while the engine keeps running, so the null answer comes from the
    // destruction and not from a quit.
    zb::GameObject::Destroy(&made->gameObject());
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(Alpha::Instance(), nullptr);  // even with another Alpha in the scene
    EXPECT_NE(Beta::Instance(), nullptr);
}

TEST_F(SingletonTest, ANewRunStartsOver)
{
    {
        zb::Engine engine;
        ASSERT_NE(Alpha::Instance(), nullptr);
    }  // the engine's end quits and destroys
    zb::Engine engine;
    Alpha* again = Alpha::Instance();
    ASSERT_NE(again, nullptr);
    // Belonging to the second engine's persistent scene shows that the object is new and not a
    // pointer kept from the first run.
    EXPECT_EQ(again->gameObject().scene(), &engine.persistentScene());
}
