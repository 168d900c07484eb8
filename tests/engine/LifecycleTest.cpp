// The lifecycle, destruction and copying rules that every game component relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

using namespace zb;

namespace {
std::vector<std::string> g_calls;

class Recorder : public Component {
    ZB_COMPONENT(Recorder)
public:
    std::string tag = "r";
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(tag + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
    void OnApplicationQuit() override { g_calls.push_back(tag + ".OnApplicationQuit"); }
};

// Holds one reference inside its own subtree and one outside it.
class Linker : public Component {
    ZB_COMPONENT(Linker)
public:
    Ref<GameObject> inside;
    Ref<GameObject> outside;
    Ref<Recorder> insideComponent;
    void VisitRefs(const RefVisitor& v) override {
        v(inside);
        v(outside);
        v(insideComponent);
    }
};
}  // namespace

TEST(Lifecycle, CallsComeInFrameOrder) {
    g_calls.clear();
    Engine engine;
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    engine.StepFrame(0.02);  // exactly one fixed step
    std::vector<std::string> expected = {"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"};
    EXPECT_EQ(g_calls, expected);

    g_calls.clear();
    go->SetActive(false);
    engine.StepFrame(0.02);  // inactive objects get nothing
    go->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));

    g_calls.clear();
    engine.Quit();
    engine.StepFrame(0.0);
    EXPECT_EQ(g_calls.back(), "r.OnApplicationQuit");
    EXPECT_FALSE(engine.Step());
}

TEST(Lifecycle, InactiveObjectWakesOnlyWhenShown) {
    g_calls.clear();
    Engine engine;
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    engine.StepFrame(1.0 / 60);
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST(Lifecycle, BuiltSceneWakesAfterItsReferencesAreWired) {
    g_calls.clear();
    Engine engine;
    Recorder* r = nullptr;
    engine.BuildIntoActiveScene([&] {
        r = GameObject::Create("a")->AddComponent<Recorder>();
        EXPECT_TRUE(g_calls.empty());  // nothing wakes while the builder wires
        r->tag = "wired";
    });
    EXPECT_EQ(g_calls, (std::vector<std::string>{"wired.Awake", "wired.OnEnable"}));
}

TEST(Destroy, IsDeferredToTheEndOfTheFrameAndHandlesReadMissing) {
    g_calls.clear();
    Engine engine;
    GameObject* go = GameObject::Create("a");
    GameObject* child = GameObject::Create("child", go);
    Ref<GameObject> handle(go);
    Ref<Recorder> rec(child->AddComponent<Recorder>());
    GameObject::Destroy(go);
    EXPECT_TRUE(handle);  // still there for the rest of the frame
    EXPECT_TRUE(rec);
    engine.StepFrame(1.0 / 60);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(rec);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(g_calls.back(), "r.OnDestroy");
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST(Instantiate, RemapsReferencesIntoTheCopyAndKeepsOutsideOnes) {
    Engine engine;
    GameObject* outside = GameObject::Create("outside");
    GameObject* templ = GameObject::CreateTemplate("Block");
    GameObject* label = GameObject::Create("Label", templ);
    Linker* link = templ->AddComponent<Linker>();
    link->inside = label;
    link->outside = outside;
    link->insideComponent = label->AddComponent<Recorder>();

    GameObject* copy = GameObject::Instantiate(*templ);
    auto* copied = copy->GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->inside.get(), copy->FindChild("Label"));
    EXPECT_NE(copied->inside.get(), label);
    EXPECT_EQ(copied->outside.get(), outside);
    EXPECT_EQ(copied->insideComponent.get(), copy->FindChild("Label")->GetComponent<Recorder>());
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_TRUE(templ->isTemplate());
}

TEST(Find, GlobalLookupSeesActiveObjectsOnlyChildLookupSeesAll) {
    Engine engine;
    GameObject* root = GameObject::Create("UI Root");
    GameObject* panel = GameObject::Create("Panel", root);
    GameObject* score = GameObject::Create("Score", panel);
    EXPECT_EQ(GameObject::Find("UI Root/Panel/Score"), score);
    EXPECT_EQ(GameObject::Find("/UI Root/Panel"), panel);
    EXPECT_EQ(GameObject::Find("Score"), score);
    panel->SetActive(false);
    EXPECT_EQ(GameObject::Find("UI Root/Panel/Score"), nullptr);
    EXPECT_EQ(GameObject::Find("Score"), nullptr);
    EXPECT_EQ(root->FindChild("Panel/Score"), score);
}

TEST(Transform, WorldPositionComposesThroughRotatedScaledParents) {
    Engine engine;
    GameObject* parent = GameObject::Create("p");
    parent->transform().SetLocalPosition({100, 50, 0});
    parent->transform().SetLocalEulerZ(90);
    parent->transform().SetLocalScale({2, 2, 1});
    GameObject* child = GameObject::Create("c", parent);
    child->transform().SetLocalPosition({10, 0, 0});
    Vector3 w = child->transform().position();
    EXPECT_NEAR(w.x, 100, 1e-4);
    EXPECT_NEAR(w.y, 70, 1e-4);
    child->transform().SetPosition({0, 0, 0});
    Vector3 back = child->transform().position();
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST(Quit, SurvivorsOfSceneLoadsStayAndOthersGo) {
    Engine engine;
    int built = 0;
    engine.RegisterScene("Next", [&] { ++built; GameObject::Create("fresh"); });
    GameObject* keep = GameObject::Create("keep");
    GameObject::Create("gone");
    GameObject::DontDestroyOnLoad(keep);
    ASSERT_TRUE(engine.LoadScene("Next"));
    EXPECT_EQ(built, 1);
    EXPECT_NE(GameObject::Find("keep"), nullptr);
    EXPECT_EQ(GameObject::Find("gone"), nullptr);
    EXPECT_NE(GameObject::Find("fresh"), nullptr);
}

TEST(SceneLoading, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    Engine engine;
    engine.RegisterScene("Next", [] { GameObject::Create("fresh"); });
    auto op = engine.LoadSceneAsync("Next");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    for (int i = 0; i < 5; ++i) engine.StepFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(GameObject::Find("fresh"), nullptr);
    op->allowSceneActivation = true;
    engine.StepFrame(1.0 / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(GameObject::Find("fresh"), nullptr);
    EXPECT_EQ(engine.LoadSceneAsync("Missing"), nullptr);
}
