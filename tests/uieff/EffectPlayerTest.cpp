// The effect player as a frame loop steps it: one action per track per step, waits in scaled
// game time, missing objects, the lookup by path, the immediate actions, and the manager's
// players and hooks.
#include <cmath>

#include "engine/core/ClickDispatcher.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/TweenAlpha.hpp"
#include "src/framework/FrameWork.hpp"
#include "tests/uieff/EffectFixture.hpp"

using zb::GameObject;

namespace {
// Gives a click binding something to call by name, so that a test can tell whether the click was
// delivered.
class Counter : public zb::Component {
    ZB_COMPONENT(Counter)
public:
    int hits = 0;
    void Hit() { ++hits; }
    const zb::OperationTable& Operations() const override
    {
        static const zb::OperationTable table = zb::OperationTable::Of<Counter>({{"Hit", &Counter::Hit}});
        return table;
    }
};
}  // namespace

// Fixes the pace that hand-written sequences rely on: n actions take n steps, and one further step
// finds the track finished and removes the player.
TEST_F(EffectFixture, OneActionPerTrackPerStepAndFinishedAfterTheLast)
{
    GameObject* box = GameObject::Create("Box");
    box->SetActive(false);
    GameObject::Create("Root");
    // Both tracks end early, one empty and one with a single action, so this player is gone after
    // step 2 while the next one still runs.
    Play({Entry("Root/Box", {}), Entry("Root", {Act(Code::NONE_ACTION)})});  // Box is not under Root
    box->SetParent(GameObject::Find("Root"));
    // Box is inactive and is found all the same, as step 1 shows by activating it. A wait of 0
    // still takes a turn of its own.
    Play({Entry("Root/Box", {Act(Code::ACTIVE_ACTION), Act(Code::WAIT_ACTION, {0}), Act(Code::INACTIVE_ACTION)})});
    Step();
    EXPECT_TRUE(box->activeSelf()) << "step 1 shows";
    Step();
    EXPECT_TRUE(box->activeSelf()) << "step 2 completes the wait";
    Step();
    EXPECT_FALSE(box->activeSelf()) << "step 3 hides";
    EXPECT_EQ(running(), 1u) << "the first player finished in step 2 and went; this one still runs";
    Step();
    EXPECT_EQ(running(), 0u) << "step 4 finds nothing left";
}

// The frame on which a wait ends is worked out from the engine's clock and not fixed at 60,
// because adding 1/60 in float can reach 1 a frame early or late.
TEST_F(EffectFixture, WaitsCountScaledGameTimeWhileImmediateActionsAlwaysAdvance)
{
    GameObject* box = GameObject::Create("Box");
    Play({Entry("Box", {Act(Code::WAIT_ACTION, {1}), Act(Code::INACTIVE_ACTION)})});
    // The step in which the summed frame times first reach one second.
    float sum = 0;
    int expected = 0;
    double previous = zb::Time::timeAsDouble();
    // Ends as soon as Box is hidden; the limit of 120 covers a wait that does not end.
    for (int step = 1; step <= 120 && box->activeSelf(); ++step) {
        Step();
        const double now = zb::Time::timeAsDouble();
        // Each difference is narrowed to float before it is added, so the rounding builds up as it
        // does in a float timer.
        sum += static_cast<float>(now - previous);
        previous = now;
        if (expected == 0 && sum >= 1) expected = step;
        if (expected != 0 && step == expected + 1) {
            EXPECT_FALSE(box->activeSelf()) << "hidden the step after the wait completed";
        }
    }
    // Also catches a wait that ends too soon: the loop would stop before the sum reached 1 and
    // leave expected at 0.
    EXPECT_NEAR(expected, 60, 1) << "a second of 1/60 s frames, as the float sum counts it";
    EXPECT_FALSE(box->activeSelf());

    // The time scale is shared by all tests, so it is put back to 1 at the end.
    zb::Time::SetTimeScale(0);
    box->SetActive(true);
    GameObject* other = GameObject::Create("Other");
    // Two tracks of one player: the first is stuck in its wait while the second goes on, so tracks
    // do not wait for one another.
    Play({Entry("Other", {Act(Code::WAIT_ACTION, {0.01f}), Act(Code::INACTIVE_ACTION)}),
          Entry("Box", {Act(Code::INACTIVE_ACTION), Act(Code::ACTIVE_ACTION), Act(Code::INACTIVE_ACTION)})});
    for (bool shown : {false, true, false}) {
        Step();
        EXPECT_EQ(box->activeSelf(), shown) << "immediate actions go on, one per step";
    }
    // 100 frames would be over 1.6 s on a running clock, far more than the 0.01 s asked for.
    Step(100);
    EXPECT_TRUE(other->activeSelf()) << "the wait never ends while the clock stands";
    zb::Time::SetTimeScale(1);
}

// An object is looked up by path when its sequence starts; later changes count only if it is
// destroyed or an action asks for a new lookup.
TEST_F(EffectFixture, MissingObjectsAndTheLookupByPath)
{
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid", root);
    GameObject* leaf = GameObject::Create("Leaf", mid);
    leaf->SetActive(false);
    struct Case {
        std::string path;
        GameObject* found;
    };
    // The inactive Leaf is found at the end of a path but not by its bare name, so the first name
    // has to belong to an active object. "Mid" is found without its parent, and a slash at the end
    // asks for a child with an empty name, which does not exist.
    for (const Case& c : std::vector<Case>{{"Root/Mid/Leaf", leaf},
                                           {"Leaf", nullptr},
                                           {"Root/Mid", mid},
                                           {"Mid", mid},
                                           {"Root/Mid/", nullptr},
                                           {"Root/Nothing/Leaf", nullptr},
                                           {"", nullptr}})
        EXPECT_EQ(UIEffEditorPlayer::FindObjectLink(c.path), c.found) << c.path;
    mid->SetActive(false);
    EXPECT_EQ(UIEffEditorPlayer::FindObjectLink("Root/Mid/Leaf"), nullptr) << "every ancestor named must be active";
    mid->SetActive(true);

    // A normal track without its object skips one action per step and changes nothing.
    Play({Entry("Root/Mid/Gone",
                {Act(Code::ACTIVE_ACTION), Act(Code::CALL_EVENT, {}, "test0"), Act(Code::NONE_ACTION)})});
    // This sequence is itself named "test0", as the first one played in the test. Had CALL_EVENT
    // run, it would have started a second player of it, so a count of 1 shows that the action was
    // skipped.
    Step(3);
    EXPECT_EQ(running(), 1u);
    EXPECT_TRUE(log.empty());
    Step();
    EXPECT_EQ(running(), 0u);

    // RELOAD_OBJECT picks up an object made after the sequence started.
    Play({Entry("Root/Later", {Act(Code::WAIT_ACTION, {0.05f}), Act(Code::RELOAD_OBJECT), Act(Code::INACTIVE_ACTION)},
                UIEffEditorPlayer::OBJ_TYPE_DIRECT_LOAD)});
    // Made after Play, so the lookup at the start found nothing. The wait of 0.05 s is about 3
    // frames, and reloading and hiding take one each, which fits into the 8 steps below.
    GameObject* later = GameObject::Create("Later", root);
    Step(8);
    EXPECT_FALSE(later->activeSelf());

    // An object destroyed while its sequence plays counts as missing from then on.
    GameObject* doomed = GameObject::Create("Doomed", root);
    Play({Entry("Root/Doomed", {Act(Code::NONE_ACTION), Act(Code::NONE_ACTION), Act(Code::NONE_ACTION)})});
    Step();
    // Destroyed with two of its three actions left. The player must notice this by itself, since
    // nobody tells it.
    GameObject::Destroy(doomed);
    log.clear();
    Step(2);
    EXPECT_TRUE(log.empty()) << "the last two were skipped";
}

// Sequences may carry codes the player does nothing for. Such a code holds its own track, while
// the other tracks of the player go on.
TEST_F(EffectFixture, StallingCodesHoldTheirTrackForGood)
{
    GameObject::Create("Box");
    for (int code : {16, 21, 22, 25, 43, -1, 1000}) {
        // Removes the player held by the previous code, which would otherwise be counted again
        // below.
        manager->Init();
        Play({Entry("Box", {Act(code)}), Entry("Box", {Act(Code::NONE_ACTION)})});
        // The second track needs two steps, so after 20 the player can only be there because of
        // the first.
        Step(20);
        EXPECT_EQ(running(), 1u) << "code " << code;
    }
}

// Each action works on the components of the track's object, some on the whole subtree and some on
// the object alone; the child widgets below are there to tell these apart.
TEST_F(EffectFixture, ColourTintDepthsLayersLabelsAndSprites)
{
    GameObject* box = GameObject::Create("Box");
    auto* sprite = box->AddComponent<zb::Sprite>();
    struct Tint {
        const char* hex;
        zb::Color color;
    };
    // A colour that none of the valid rows gives, set again before each row, so a refused text can
    // be told from one read as black.
    const zb::Color unchanged{0.5f, 0.5f, 0.5f, 0.5f};
    // The text is a hexadecimal number of at most eight digits, read as red, green, blue and alpha
    // from the top. " ff " is trimmed and fills only the lowest byte, giving black with full
    // alpha; 80 is 128 of 255. A 0x prefix, a ninth digit or an empty text leaves the colour
    // alone.
    for (const Tint& t : std::vector<Tint>{{"FF0000FF", {1, 0, 0, 1}},
                                           {"00FF0080", {0, 1, 0, 128 / 255.0f}},
                                           {" ff ", {0, 0, 0, 1}},
                                           {"0x12", unchanged},
                                           {"123456789", unchanged},
                                           {"", unchanged}}) {
        sprite->SetColor(unchanged);
        Play({Entry("Box", {Act(Code::CHANGE_SPRITE_COLOR_TINT, {}, t.hex)})});
        Step();
        EXPECT_EQ(sprite->color(), t.color) << t.hex;
    }

    // Depths: every enabled widget of the subtree shifts by the truncated amount.
    GameObject* child = GameObject::Create("Child", box);
    auto* childSprite = child->AddComponent<zb::Sprite>();
    auto* off = child->AddComponent<zb::Label>();
    off->SetEnabled(false);
    sprite->SetDepth(10);
    childSprite->SetDepth(20);
    off->SetDepth(30);
    // Amounts are cut towards zero: 2.9 adds 2 and -2.9 takes away 2. The child goes 20, 22, 20,
    // 18; rounding down would have taken 3 each time and ended at 16. INSERT_DEPTH sets a value,
    // so 7.5 becomes 7 whatever the depth was.
    Play({Entry("Box", {Act(Code::MODIFY_DEPTH, {2.9f}), Act(Code::MODIFY_DEPTH, {-2.9f}),
                        Act(Code::MODIFY_DEPTH, {-2.9f}), Act(Code::INSERT_DEPTH, {7.5f})})});
    Step();
    EXPECT_EQ(sprite->depth(), 12);
    EXPECT_EQ(childSprite->depth(), 22);
    EXPECT_EQ(off->depth(), 30) << "a disabled widget keeps its depth";
    Step(2);
    EXPECT_EQ(childSprite->depth(), 18);
    Step();
    EXPECT_EQ(sprite->depth(), 7) << "set on the object itself";
    EXPECT_EQ(childSprite->depth(), 18) << "but not below it";

    auto* panel = box->AddComponent<zb::Panel>();
    // The last action sets the depth of the panel it names: -8.2 becomes -8, where a shift from 5
    // would have given -3.
    Play({Entry("Box",
                {Act(Code::PANEL_MODIFY_DEPTH, {5.7f}), Act(Code::CHANGE_OBJECT_LAYER, {3}),
                 Act(Code::CHANGE_SPRITE, {}, "star"), Act(Code::DIRECT_PATH_CHANGE_PANEL_DEPTH, {-8.2f}, "Box")})});
    Step();
    EXPECT_EQ(panel->depth(), 5);
    Step(2);
    // Read from the child: the layer change reaches below the object the track names.
    EXPECT_EQ(child->layer(), 3);
    EXPECT_EQ(sprite->spriteName(), "star");
    Step();
    EXPECT_EQ(panel->depth(), -8);

    auto* label = GameObject::Create("Text", box)->AddComponent<zb::Label>();
    // The direct action trims the blanks around its text. The second one takes its turn and leaves
    // the label as it is.
    Play({Entry("Box/Text", {Act(Code::CHANGE_LABEL_DIRECT, {}, " \tHello \n"), Act(Code::CHANGE_LABEL, {}, "no")})});
    Step(2);
    EXPECT_EQ(label->text(), "Hello");
}

// Covers actions that add to or remove from the scene: they must replace instead of piling up, and
// cope with a source that is not named.
TEST_F(EffectFixture, TweensClonesAndDestroys)
{
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<zb::Sprite>();
    GameObject* source = GameObject::Create("Source");
    source->transform().SetLocalPosition({30, 40, 0});
    source->transform().SetLocalScale({2, 2, 1});
    box->transform().SetLocalPosition({10, 0, 0});
    // A tween takes its start, its end and its seconds. The two differ in their start, 0 and 1,
    // which is how the check below tells which one is left.
    Play({Entry("Box", {Act(Code::TWEEN_ALPHA_RESET, {0, 1, 0.5f}), Act(Code::TWEEN_ALPHA_RESET, {1, 0.2f, 0.5f}),
                        Act(Code::CLONE_PREFAB, {}, ""), Act(Code::CLONE_PREFAB, {}, "Source", "Copy"),
                        Act(Code::DIRECT_PATH_DESTORY_PREFAB, {}, "Source")})});
    Step(2);
    EXPECT_EQ(box->GetComponents<zb::TweenAlpha>().size(), 1u) << "the old alpha tween is replaced";
    EXPECT_EQ(box->GetComponent<zb::TweenAlpha>()->from, 1);
    Step();
    EXPECT_EQ(box->childCount(), 0u) << "no source named: nothing cloned";
    Step();
    GameObject* copy = box->FindChild("Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), (zb::Vector3{30, 40, 0}));
    // The copy keeps the source's world position under its new parent: with Box at x 10, world 30
    // is local 20.
    EXPECT_EQ(copy->transform().localPosition(), (zb::Vector3{20, 40, 0}));
    EXPECT_EQ(copy->transform().localScale(), (zb::Vector3{2, 2, 1}));
    Step(2);
    EXPECT_EQ(GameObject::Find("Source"), nullptr);

    // A script's tween plays on while the game is paused (the pause menu fades in that way).
    zb::Time::SetTimeScale(0);
    Play({Entry("Box", {Act(Code::TWEEN_ALPHA_RESET, {0, 1, 0.25f})})});
    // Thirty frames are half a second of real time, twice the length of the tween, while the game
    // clock stands still.
    Step(30);
    EXPECT_EQ(box->GetComponent<zb::Sprite>()->alpha(), 1);
    zb::Time::SetTimeScale(1);
}

// The order of the player list and the pace of removal matter because actions of different
// sequences can touch the same object in one frame.
TEST_F(EffectFixture, ManagerRemovesOneFinishedPlayerPerFrameAndStepsNewOnesNextFrame)
{
    GameObject* box = GameObject::Create("Box");
    Sequence("short", {Entry("Box", {Act(Code::NONE_ACTION)})});
    Sequence("long", {Entry("Box", {Act(Code::NONE_ACTION), Act(Code::NONE_ACTION), Act(Code::NONE_ACTION)})});
    for (const char* name : {"long", "short", "long", "short"}) manager->play(name);
    // Step 1 uses up the one action of each "short" player. The "long" ones have three, so they
    // outlast both removals.
    Step(2);  // both "short" players (indices 1 and 3) find nothing left in step 2
    auto names = [&] {
        std::string out;
        for (const auto& p : manager->player) out += p->_Play_list->name + " ";
        return out;
    };
    EXPECT_EQ(names(), "long short long ") << "only index 3 goes in that frame";
    Step();
    EXPECT_EQ(names(), "long long ") << "index 1 the next";

    // A sequence started by CALL_EVENT takes its first step in the next frame.
    manager->Init();
    Sequence("hide", {Entry("Box", {Act(Code::INACTIVE_ACTION)})});
    Sequence("caller", {Entry("Box", {Act(Code::CALL_EVENT, {}, "hide")})});
    manager->play("caller");
    // The caller adds the new player during this step. It must not be stepped in the same pass, so
    // Box is still shown and both players are counted.
    Step();
    EXPECT_TRUE(box->activeSelf());
    EXPECT_EQ(running(), 2u);
    Step();
    EXPECT_FALSE(box->activeSelf());

    // The first of two sequences of one name starts; an unknown name starts nothing.
    manager->Init();
    box->SetActive(true);
    // Both stay in the save data under one name. Only the first hides Box, so a hidden Box shows
    // which of them was started.
    Sequence("twin", {Entry("Box", {Act(Code::INACTIVE_ACTION)})});
    Sequence("twin", {Entry("Box", {Act(Code::NONE_ACTION)})});
    manager->play("twin");
    manager->play("nobody");
    EXPECT_EQ(running(), 1u);
    Step();
    EXPECT_FALSE(box->activeSelf());
}

// A hook ties a button name and an event name to a sequence. Its answer only says that the event
// is watched; it does not decide whether the event is delivered.
TEST_F(EffectFixture, HooksFireOnceAnswerTrueUntilRemovedAndNeverSwallowTheEvent)
{
    GameObject* box = GameObject::Create("Box");
    Sequence("hide", {Entry("Box", {Act(Code::INACTIVE_ACTION)})});
    // Two hooks for the same button and event, the first with blanks around the sequence name. If
    // these were kept, no sequence would be found and the count below would stay at 0.
    manager->SetButtonHook("Btn", "OnClick", "  hide \t");
    manager->SetButtonHook("Btn", "OnClick", "hide");
    // Button and event both have to match: one of the two is not enough, and nothing is started.
    EXPECT_FALSE(manager->CheckButtonHooking("Btn", "OnPress"));
    EXPECT_FALSE(manager->CheckButtonHooking("Other", "OnClick"));
    EXPECT_EQ(running(), 0u);
    EXPECT_TRUE(manager->CheckButtonHooking("Btn", "OnClick"));
    EXPECT_EQ(running(), 1u) << "the trimmed name started";
    EXPECT_TRUE(manager->CheckButtonHooking("Btn", "OnClick"));
    EXPECT_EQ(running(), 1u) << "the first hook has fired: nothing more starts";
    // The third argument plays no part in the match: it names neither hook, and both are removed.
    manager->RemoveButtonHook("Btn", "OnClick", "unused");
    EXPECT_TRUE(manager->hookList.empty()) << "one removal takes both";
    EXPECT_FALSE(manager->CheckButtonHooking("Btn", "OnClick"));

    // Through the dispatcher, set by the hook actions, as the application root ties them: a
    // watched click still reaches its binding.
    GameObject* button = GameObject::Create("Btn");
    button->AddComponent<zb::Button>();
    GameObject::Create("FrameWork")->AddComponent<FrameWork>();
    FrameWork::SetKeepLog(true);
    engine.StepFrame(1.0 / 60);  // the root starts: hooks tied to the dispatcher
    // This also drops the "hide" added at the top, so it is added again before the hook actions
    // name it.
    UIEffAllSaveData::Get()->Copy({});
    Sequence("hide", {Entry("Box", {Act(Code::INACTIVE_ACTION)})});
    // The button watched is the track's own object; the first text is the event and the second the
    // sequence to start. The third action removes the OnFinished hook by its event alone and must
    // leave the click hook in place.
    Play({Entry("Btn", {Act(Code::CLICK_EVENT_HOOK, {}, "OnClick", "hide"),
                        Act(Code::NOTIFY_EVENT_HOOK, {}, "OnFinished", "hide"),
                        Act(Code::DELETE_NOTIFY_EVENT_HOOK, {}, "OnFinished")})});
    Step(3);
    ASSERT_EQ(manager->hookList.size(), 1u);
    // The field eventName holds the sequence to start, not the event being watched.
    EXPECT_EQ(manager->hookList[0].eventName, "hide");
    auto* counter = button->AddComponent<Counter>();
    // Dispatching calls the hooks and then the binding. The counter shows that the binding was
    // reached although a hook had answered true.
    EXPECT_TRUE(zb::ClickDispatcher::Dispatch(*button, zb::ClickKind::Click, {zb::Binding{counter, "Hit", {}, {}}}));
    EXPECT_EQ(counter->hits, 1) << "the click was delivered too";
    Step();
    EXPECT_FALSE(box->activeSelf()) << "the click started the hooked sequence";
    // A static setting that would carry over into later tests.
    FrameWork::SetKeepLog(false);
}
