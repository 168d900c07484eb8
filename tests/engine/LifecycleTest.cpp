// The lifecycle, destruction and copying rules that every game component relies on.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

using namespace zb;

namespace {
// One log shared by this file's components and tests, in the order the handlers ran. It outlives
// each test, so a test that reads it clears it first; otherwise entries of an earlier test would
// count.
std::vector<std::string> g_calls;

// Logs each handler as "tag.Handler", so a test can compare a whole sequence at once. The tag is
// read when the handler runs: changed before the object wakes, it already shows in the Awake
// entry.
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
    // Hands over the handles themselves, so a visitor can redirect them. The Instantiate test
    // reads all three fields in the copy, so a new Ref field has to be visited here too.
    void VisitRefs(const RefVisitor& v) override
    {
        v(inside);
        v(outside);
        v(insideComponent);
    }
};
// Overrides Update in a base without ZB_COMPONENT; the leaf class below inherits it.
class UpdateBase : public Component {
public:
    std::string tag = "base";
    void Update() override { g_calls.push_back(tag + ".Update"); }
};
// Declares no Update, yet its OverriddenCalls() has to report UPDATE. Looking for overrides in the
// leaf class alone would lose the call.
class InheritsUpdate final : public UpdateBase {
    ZB_COMPONENT(InheritsUpdate)
};
// Overrides nothing, so its expected mask is 0. It stands between other components to show that a
// gap does not disturb the order of the walk.
class Quiet final : public Component {
    ZB_COMPONENT(Quiet)
};
class Pauser final : public Component {
    ZB_COMPONENT(Pauser)
public:
    void OnApplicationPause(bool paused) override { g_calls.push_back(paused ? "paused" : "resumed"); }
    // Empty on purpose: overriding it is enough to set the ON_GUI bit, which is all the mask test
    // asks for.
    void OnGUI() override {}
};

// What activeInHierarchy means: the object and every parent up to the root are active.
bool ActiveUpTheParents(const GameObject* o)
{
    // Stops at the first inactive flag. A root's parent() is null, which ends the climb with true.
    for (; o; o = o->parent())
        if (!o->activeSelf()) return false;
    return true;
}

// Checks the object and its whole subtree, inactive children included, since a flag changed high
// up has to show in every object below it.
void ExpectActiveAgrees(const GameObject* o, const std::string& step)
{
    EXPECT_EQ(o->activeInHierarchy(), ActiveUpTheParents(o)) << o->PathFromRoot() << " after " << step;
    for (size_t i = 0; i < o->childCount(); ++i) ExpectActiveAgrees(o->GetChild(i), step);
}
}  // namespace

// The steps run on one scene and each starts from the state the last one left, so their order
// matters. After each, activeInHierarchy is compared with a fresh climb through the parents.
TEST(Lifecycle, ActiveInHierarchyFollowsFlagsParentsCopiesAndDestroys)
{
    Engine engine;
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root);
    GameObject* b = GameObject::Create("b", a);
    GameObject* c = GameObject::Create("c", b);
    GameObject* other = GameObject::Create("other");
    GameObject* templ = GameObject::CreateTemplate("templ");
    // The template holds "hidden" (off) with "leaf" (on) below it, so a copy starts with an
    // inactive object in the middle of its tree.
    GameObject::Create("hidden", templ)->SetActive(false);
    GameObject::Create("leaf", templ->FindChild("hidden"));
    // Stays null until the step that copies the template. The steps capture it by reference, so
    // the last one sees the pointer set by then; it may not be moved ahead of the copying step.
    GameObject* copy = nullptr;

    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"a off", [&] { a->SetActive(false); }},
        {"c off below an inactive parent", [&] { c->SetActive(false); }},
        {"a on again", [&] { a->SetActive(true); }},
        {"c on", [&] { c->SetActive(true); }},
        {"other off", [&] { other->SetActive(false); }},
        {"b moved under the inactive other", [&] { b->SetParent(other); }},
        {"other on", [&] { other->SetActive(true); }},
        {"b back under a, kept where it is", [&] { b->SetParent(a, true); }},
        {"root off", [&] { root->SetActive(false); }},
        {"b moved to the top", [&] { b->SetParent(nullptr); }},
        {"the template copied under the inactive root", [&] { copy = GameObject::Instantiate(*templ, root); }},
        {"root on", [&] { root->SetActive(true); }},
        {"the copy's hidden child shown", [&] { copy->FindChild("hidden")->SetActive(true); }},
    };
    for (const Step& step : steps) {
        step.run();
        // b is listed as well because it ends as a root of its own. While it hangs under a or
        // other it is merely checked twice. The copy is reached through root.
        for (GameObject* top : {root, other, b}) ExpectActiveAgrees(top, step.what);
    }
    EXPECT_TRUE(copy->FindChild("hidden/leaf")->activeInHierarchy());
    // Showing the copy's hidden child leaves the template's own flag off, so the two trees share
    // no state.
    EXPECT_FALSE(templ->FindChild("hidden/leaf")->activeInHierarchy());

    // An object being destroyed reads inactive to the handlers that run meanwhile.
    Ref<GameObject> gone(c);
    // c is a child of b and goes with it. The handle reads empty at once, with no frame in
    // between, unlike after Destroy.
    GameObject::DestroyImmediate(b);
    EXPECT_FALSE(gone);
    ExpectActiveAgrees(root, "b destroyed");
}

TEST(Lifecycle, OnlyClassesThatOverrideACallAreWalkedForIt)
{
    struct Case {
        const char* name;
        std::uint16_t calls;
        std::uint16_t expected;
    };
    // Recorder also overrides Awake, OnEnable, Start, OnDisable and OnDestroy, but its mask is
    // expected to hold just the four calls named here. Masks are compared for equality, so an
    // extra bit fails as much as a missing one.
    const Case cases[] = {
        {"Recorder", Recorder().OverriddenCalls(),
         Component::FIXED_UPDATE | Component::UPDATE | Component::LATE_UPDATE | Component::ON_APPLICATION_QUIT},
        {"InheritsUpdate", InheritsUpdate().OverriddenCalls(), Component::UPDATE},
        {"Quiet", Quiet().OverriddenCalls(), 0},
        {"Pauser", Pauser().OverriddenCalls(), Component::ON_APPLICATION_PAUSE | Component::ON_GUI},
    };
    for (const Case& c : cases) EXPECT_EQ(c.calls, c.expected) << c.name;

    // The inherited Update, pause and quit still arrive, in the order the components came.
    g_calls.clear();
    Engine engine;
    GameObject* go = GameObject::Create("a");
    // Setting the tag after AddComponent is early enough here: this class logs nothing but Update,
    // which comes with the frame.
    go->AddComponent<InheritsUpdate>()->tag = "first";
    go->AddComponent<Quiet>();
    go->AddComponent<Recorder>();
    go->AddComponent<Pauser>();
    go->AddComponent<InheritsUpdate>()->tag = "last";
    engine.StepFrame(0.01);  // no fixed step yet
    // No frame follows, so "paused" has to be delivered by this call itself.
    engine.SetApplicationPaused(true);
    // All Update entries, in the order the components were added, come before the one LateUpdate.
    // Recorder's Start comes before the first Update of any component, even of one added earlier.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "first.Update", "r.Update",
                                                 "last.Update", "r.LateUpdate", "paused"}));
}

// Removes 300 of 400 components in one frame, then adds one more. The survivors have to keep their
// order.
TEST(Lifecycle, WalksKeepCreationOrderWhileManyComponentsComeAndGo)
{
    g_calls.clear();
    Engine engine;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 400; ++i) {
        objects.push_back(GameObject::Create("o" + std::to_string(i)));
        objects.back()->AddComponent<InheritsUpdate>()->tag = std::to_string(i);
    }
    engine.StepFrame(0.01);
    for (int i = 0; i < 400; ++i)
        if (i % 4 != 0) GameObject::Destroy(objects[static_cast<size_t>(i)]);
    engine.StepFrame(0.01);  // the walk meets the destroyed ones only after this frame's destroys
    // Made after the removals, it has to be walked last and not in a place one of the destroyed
    // left behind.
    GameObject::Create("late")->AddComponent<InheritsUpdate>()->tag = "late";
    // Two frames, because the first walk after the removals may tidy the list; the second has to
    // give the same order.
    for (int frame = 0; frame < 2; ++frame) {
        g_calls.clear();
        engine.StepFrame(0.01);
        std::vector<std::string> expected;
        // The survivors are 0, 4, 8 up to 396: 100 names, and "late" makes 101 entries. A skipped
        // or doubled call changes the vector.
        for (int i = 0; i < 400; i += 4) expected.push_back(std::to_string(i) + ".Update");
        expected.push_back("late.Update");
        EXPECT_EQ(g_calls, expected) << "frame " << frame;
    }
}

TEST(Lifecycle, CallsComeInFrameOrder)
{
    g_calls.clear();
    Engine engine;
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    engine.StepFrame(0.02);  // exactly one fixed step
    // Start comes before the first FixedUpdate, and the fixed step runs before Update within the
    // same frame.
    std::vector<std::string> expected = {"r.Awake",       "r.OnEnable", "r.Start",
                                         "r.FixedUpdate", "r.Update",   "r.LateUpdate"};
    EXPECT_EQ(g_calls, expected);

    g_calls.clear();
    go->SetActive(false);
    engine.StepFrame(0.02);  // inactive objects get nothing
    go->SetActive(true);
    // Waking again gives OnEnable alone: Awake and Start have already run for this component. Both
    // entries come from the SetActive calls, with nothing from the frame between them.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));

    g_calls.clear();
    engine.Quit();
    // A frame of no length is enough for the quit handler to have run by its end, as the last
    // entry. After that Step() answers false, which ends a loop driven by it.
    engine.StepFrame(0.0);
    EXPECT_EQ(g_calls.back(), "r.OnApplicationQuit");
    EXPECT_FALSE(engine.Step());
}

TEST(Lifecycle, InactiveObjectWakesOnlyWhenShown)
{
    g_calls.clear();
    Engine engine;
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    engine.StepFrame(1.0 / 60);
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    // Awake waits for the first activation, although the component was added earlier. Start is
    // absent because no frame has run since the object was shown.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST(Lifecycle, BuiltSceneWakesAfterItsReferencesAreWired)
{
    g_calls.clear();
    Engine engine;
    Recorder* r = nullptr;
    // The handlers are held back until the builder returns and run before this call does. The tag
    // "wired" in both entries shows that they saw what the builder set.
    engine.BuildIntoActiveScene([&] {
        r = GameObject::Create("a")->AddComponent<Recorder>();
        EXPECT_TRUE(g_calls.empty());  // nothing wakes while the builder wires
        r->tag = "wired";
    });
    EXPECT_EQ(g_calls, (std::vector<std::string>{"wired.Awake", "wired.OnEnable"}));
}

TEST(Destroy, IsDeferredToTheEndOfTheFrameAndHandlesReadMissing)
{
    g_calls.clear();
    Engine engine;
    GameObject* go = GameObject::Create("a");
    GameObject* child = GameObject::Create("child", go);
    Ref<GameObject> handle(go);
    Ref<Recorder> rec(child->AddComponent<Recorder>());
    // The recorder sits on the child, so its OnDestroy shows that destroying an object takes its
    // subtree along.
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

// Covers the three kinds of reference: to an object in the copied tree, to a component in it, and
// to an object outside it.
TEST(Instantiate, RemapsReferencesIntoTheCopyAndKeepsOutsideOnes)
{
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
    // Stops the test here if the copy lacks the component, since the lines below dereference it.
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->inside.get(), copy->FindChild("Label"));
    EXPECT_NE(copied->inside.get(), label);
    EXPECT_EQ(copied->outside.get(), outside);
    EXPECT_EQ(copied->insideComponent.get(), copy->FindChild("Label")->GetComponent<Recorder>());
    // Being a template is not copied: the copy is an ordinary object and the source stays what it
    // was.
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_TRUE(templ->isTemplate());
}

TEST(Find, GlobalLookupSeesActiveObjectsOnlyChildLookupSeesAll)
{
    Engine engine;
    GameObject* root = GameObject::Create("UI Root");
    GameObject* panel = GameObject::Create("Panel", root);
    GameObject* score = GameObject::Create("Score", panel);
    EXPECT_EQ(GameObject::Find("UI Root/Panel/Score"), score);
    EXPECT_EQ(GameObject::Find("/UI Root/Panel"), panel);
    // A bare name finds an object at any depth; the two lookups above give the path from the root,
    // with and without a leading slash.
    EXPECT_EQ(GameObject::Find("Score"), score);
    panel->SetActive(false);
    EXPECT_EQ(GameObject::Find("UI Root/Panel/Score"), nullptr);
    EXPECT_EQ(GameObject::Find("Score"), nullptr);
    // Panel is still inactive here, but a path below a known object is followed all the same.
    EXPECT_EQ(root->FindChild("Panel/Score"), score);
}

TEST(Transform, WorldPositionComposesThroughRotatedScaledParents)
{
    Engine engine;
    GameObject* parent = GameObject::Create("p");
    parent->transform().SetLocalPosition({100, 50, 0});
    parent->transform().SetLocalEulerZ(90);
    parent->transform().SetLocalScale({2, 2, 1});
    GameObject* child = GameObject::Create("c", parent);
    child->transform().SetLocalPosition({10, 0, 0});
    // Scale first, then turn, then move: (10, 0) doubled is (20, 0), turned by 90 degrees (0, 20),
    // and moved by (100, 50) gives (100, 70).
    Vector3 w = child->transform().position();
    EXPECT_NEAR(w.x, 100, 1e-4);
    EXPECT_NEAR(w.y, 70, 1e-4);
    // The way back through the same parent: the local position has to become (-25, 50) for the
    // world position to be the origin. Rounding in both directions is why the tolerance is wider.
    child->transform().SetPosition({0, 0, 0});
    Vector3 back = child->transform().position();
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST(Quit, SurvivorsOfSceneLoadsStayAndOthersGo)
{
    Engine engine;
    int built = 0;
    engine.RegisterScene("Next", [&] {
        ++built;
        GameObject::Create("fresh");
    });
    GameObject* keep = GameObject::Create("keep");
    GameObject::Create("gone");
    GameObject::DontDestroyOnLoad(keep);
    // The builder has run by the time this returns, so the lookups below need no frame.
    ASSERT_TRUE(engine.LoadScene("Next"));
    EXPECT_EQ(built, 1);
    EXPECT_NE(GameObject::Find("keep"), nullptr);
    EXPECT_EQ(GameObject::Find("gone"), nullptr);
    EXPECT_NE(GameObject::Find("fresh"), nullptr);
}
