// The motion actions (approach by a fraction per step, moves from an anchor, the curve move) and
// the named calls into components.
#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/ui/Camera.hpp"
#include "tests/uieff/EffectFixture.hpp"

using zb::GameObject;
using zb::Vector3;

namespace {

// Records the named calls it receives.
class Recorder : public zb::Component {
    ZB_COMPONENT(Recorder)
public:
    std::string tag;
    // Shared by all recorders of a test, so one list shows both who was called and in what order.
    // It must be set before the first call, as Note uses it unchecked.
    std::vector<std::string>* calls = nullptr;
    void Note(const std::string& what) { calls->push_back(tag + " " + what); }
    void None() { Note("none"); }
    void One(float a) { Note("one " + std::to_string(int(a))); }
    void Two(float a, float b) { Note("two " + std::to_string(int(a)) + " " + std::to_string(int(b))); }
    // Noted as a sum: 3, 4 and 5 give "three 12".
    void Three(float a, float b, float c) { Note("three " + std::to_string(int(a + b + c))); }
    void Object(GameObject* o) { Note("object " + (o ? o->name() : "none")); }
    void Text(const std::string& s) { Note("text " + s); }
    void Flag(bool f) { Note(f ? "true" : "false"); }
    const zb::OperationTable& Operations() const override
    {
        // Seven overloads share the name "Go", so the kind of arguments an action passes has to
        // pick the right one; "OnlyNone" exists to be called with an argument it does not take.
        // The table is built on the first call and shared by all recorders.
        static const zb::OperationTable table = zb::OperationTable::Of<Recorder>({
            {"Go", &Recorder::None},
            {"Go", &Recorder::One},
            {"Go", &Recorder::Two},
            {"Go", &Recorder::Three},
            {"Go", &Recorder::Object},
            {"Go", &Recorder::Text},
            {"Go", &Recorder::Flag},
            {"OnlyNone", &Recorder::None},
        });
        return table;
    }
};

}  // namespace

// Counts the turns a motion needs, since sequences are timed by them: the action after a motion
// starts only when the motion has arrived.
TEST_F(EffectFixture, ApproachClosesAFractionPerStepAndSnapsWithinAHundredth)
{
    GameObject* box = GameObject::Create("Box");
    struct Case {
        const char* what;
        std::vector<float> values;
        int steps;
    };
    // Values 1 to 3 are the start, 4 to 6 the target and the seventh the fraction closed per step.
    // At 0.5 the gap after 13 steps is 100/8192 = 0.0122, still too wide; after 14 it is 0.0061,
    // below 0.01, so the 15th turn sets the target exactly.
    const std::vector<Case> cases = {
        {"half a step: 50, 75, ... the 15th step finds 100 - 100/16384 and snaps", {0, 0, 0, 100, 0, 0, 0.5f}, 15},
        {"rate 1 jumps, the next turn finds it arrived", {0, 0, 0, 100, 0, 0, 1}, 2},
        {"rate 0 sets start and target in one turn", {0, 0, 0, 100, 0, 0, 0}, 1},
        {"a start within 0.01 of the target", {99.995f, 0, 0, 100, 0, 0, 0.1f}, 1},
    };
    for (const Case& c : cases) {
        manager->Init();
        Play({Entry("Box", {Act(Code::MOVE_POSITION, c.values)})});
        int steps = 0;
        // The limit of 100 keeps a motion that does not arrive from hanging the test.
        while (running() && steps < 100) {
            Step();
            ++steps;
            // The seventh value picks out the first row. 50 and 75 are exact in float, so plain
            // equality will do.
            if (steps == 1 && c.values[6] == 0.5f) {
                EXPECT_EQ(box->transform().localPosition().x, 50);
            }
            if (steps == 2 && c.values[6] == 0.5f) {
                EXPECT_EQ(box->transform().localPosition().x, 75);
            }
        }
        // For the first row the loop makes 16 steps: 15 turns of the action and one more in which
        // the player is found finished and removed.
        EXPECT_EQ(steps - 1, c.steps) << c.what << " (the last step only finds the track done)";
        EXPECT_EQ(box->transform().localPosition(), (Vector3{100, 0, 0})) << c.what;
    }

    // Scale and rotation the same way; an angle the engine reports in another form never arrives.
    manager->Init();
    // One track, so the turn waits for the scale. The scale gap of about 2.24 takes 9 turns and
    // the 30 degrees take 13, together well inside the 40 steps.
    Play({Entry("Box", {Act(Code::CHANGE_SCALE, {1, 1, 1, 2, 3, 1, 0.5f}),
                        Act(Code::CHANGE_ROTATION, {0, 0, 40, 0, 0, 10, 0.5f})})});
    Step(40);
    EXPECT_EQ(box->transform().localScale(), (Vector3{2, 3, 1}));
    EXPECT_EQ(box->transform().localEulerAngles(), (Vector3{0, 0, 10}));
    EXPECT_EQ(running(), 0u);
    Play({Entry("Box", {Act(Code::CHANGE_ROTATION, {0, 0, 0, 0, 0, -30, 0.5f})})});
    // A gap of 30 would close in 13 turns, so 200 steps show that the track is held and not merely
    // slow.
    Step(200);
    EXPECT_EQ(running(), 1u) << "-30 reads back as 330: the turn never completes";
    const float z = box->transform().localEulerAngles().z;
    EXPECT_TRUE(z >= 0 && z < 360) << z;
}

// The action places the object at the anchor's world position plus the difference between target
// and start; the start value is not itself a position to begin from.
TEST_F(EffectFixture, MovesFromAnAnchorOnTheSameOrAnotherCamera)
{
    GameObject* anchor = GameObject::Create("Anchor");
    anchor->transform().SetPosition({200, 100, 0});
    GameObject* parent = GameObject::Create("Parent");
    // The parent's offset tells world from local coordinates: world x 210 is local x 160 for Box,
    // so a position written to the wrong one would show.
    parent->transform().SetPosition({50, 0, 0});
    GameObject* box = GameObject::Create("Box", parent);
    // The shift is (11 - 1, 12 - 2) = (10, 10), added to the anchor at (200, 100). The second
    // action names an object that does not exist and must still use up its turn without moving
    // Box.
    Play({Entry("Parent/Box", {Act(Code::OBJECT_MOVE_POSITION, {1, 2, 0, 11, 12, 0, 0}, "Anchor"),
                               Act(Code::OBJECT_MOVE_POSITION, {0, 0, 0, 5, 5, 0, 0}, "Nowhere")})});
    Step();
    EXPECT_EQ(box->transform().position(), (Vector3{210, 110, 0})) << "at the anchor, shifted by target - start";
    Step();
    EXPECT_EQ(box->transform().position(), (Vector3{210, 110, 0})) << "no anchor: no move";

    // "3D": where the anchor shows through its own camera, at world z 0.
    GameObject* far = GameObject::Create("FarCamera");
    far->SetLayer(5);
    auto* farCamera = far->AddComponent<zb::Camera>();
    // Each camera draws one layer, which settles which camera shows which object: the anchor goes
    // to layer 5 below, while Box stays on layer 0.
    farCamera->cullingMask = 1 << 5;
    farCamera->orthographicSize = 1280;
    farCamera->depth = 1;
    far->transform().SetPosition({100, 0, 0});
    GameObject* near = GameObject::Create("UiCamera");
    auto* nearCamera = near->AddComponent<zb::Camera>();
    nearCamera->cullingMask = 1 << 0;
    anchor->SetLayer(5);
    anchor->transform().SetPosition({500, 300, 40});
    manager->Init();
    Play({Entry("Parent/Box", {Act(Code::OBJECT_MOVE_POSITION, {0, 0, 0, 0, 0, 0, 0}, "Anchor", "3D")})});
    Step();
    // The anchor is 500 - 100 = 400 to the right of the far camera's centre and 300 above it. Seen
    // through a camera of half the extent, that becomes 200 and 150.
    const Vector3 expected = nearCamera->ViewportToWorldPoint(farCamera->WorldToViewportPoint({500, 300, 40}));
    EXPECT_NEAR(box->transform().position().x, expected.x, 1e-3f);
    EXPECT_NEAR(box->transform().position().y, expected.y, 1e-3f);
    // The anchor's z of 40 is not carried over.
    EXPECT_EQ(box->transform().position().z, 0);
    // Pins the computed expectation to a number worked out by hand, so a mistake in the camera
    // conversions cannot hide by being on both sides.
    EXPECT_NEAR(expected.x, 200, 1e-3f) << "half as far from the centre on the camera showing half the width";
}

// The path is the anchor's position plus the curve's share of target - start, while the end is
// recognised by standing at the target. The two agree only if the anchor is where the action says
// the start is.
TEST_F(EffectFixture, CurveMoveFollowsItsCurveAndEndsOnlyByArriving)
{
    GameObject* anchor = GameObject::Create("Anchor");
    GameObject* box = GameObject::Create("Box");
    auto rising = std::make_shared<zb::AnimationCurve>(zb::AnimationCurve::Linear(0, 0, 1, 1));
    struct Case {
        const char* what;
        Vector3 anchorAt;
        bool completes;
    };
    // Target - start is (100, 0, 0). From an anchor at (10, 20, 0) the path ends at (110, 20, 0),
    // which is the target; from (0, 0, 0) it ends at (100, 0, 0) and stays there with the track
    // still open.
    for (const Case& c : std::vector<Case>{{"start where the file says: ends at the target", {10, 20, 0}, true},
                                           {"start elsewhere: rests at end for good", {0, 0, 0}, false}}) {
        manager->Init();
        anchor->transform().SetPosition(c.anchorAt);
        EffPlayInfo move = Act(Code::CHANGE_POS_CURVE, {10, 20, 0, 110, 20, 0, 2}, "Anchor");
        // Act does not set a curve, so it is put in before the action is copied into the entry.
        move.curve = rising;
        Play({Entry("Box", {move})});
        Step();
        EXPECT_EQ(box->transform().localPosition(), c.anchorAt) << "the first sample is at time 0";
        // The seventh value is a length of 2 s here. Sixty frames after the sample at time 0, one
        // second has passed: half the line, and so 50 of the 100.
        Step(60);
        EXPECT_NEAR(box->transform().localPosition().x, c.anchorAt.x + 50, 0.01f) << c.what;
        Step(60);
        EXPECT_NEAR(box->transform().localPosition().x, c.anchorAt.x + 100, 0.01f) << c.what;
        // A few frames more, for the arrival to be noticed and the finished player to be removed.
        Step(3);
        EXPECT_EQ(running() == 0, c.completes) << c.what;
    }

    // No curve at all: done at once. An empty curve with rate 0: placed and shifted.
    manager->Init();
    EffPlayInfo none = Act(Code::CHANGE_POS_CURVE, {0, 0, 0, 5, 5, 0, 2}, "Anchor");
    none.curve.reset();
    Play({Entry("Box", {none, Act(Code::CHANGE_POS_CURVE, {1, 1, 0, 4, 5, 0, 0}, "Anchor")})});
    // Moved after Play and still counted: the action reads the anchor in its own turn. (7, 7) plus
    // (4 - 1, 5 - 1) gives the (10, 11) expected below.
    anchor->transform().SetPosition({7, 7, 0});
    box->transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(box->transform().localPosition(), (Vector3{0, 0, 0}));
    Step();
    EXPECT_EQ(box->transform().localPosition(), (Vector3{10, 11, 0}));
}

// The scaled object is named by the action, while the track's own object is missing in all three
// entries; the entry's type decides whether such a track runs or is skipped.
TEST_F(EffectFixture, PathScaleLooksItsTargetUpEveryTurn)
{
    GameObject* target = GameObject::Create("Target");
    // The second entry has rate 0 and would put the scale at 1 in its first turn. Finding 1.5,
    // halfway from 2 to 1, therefore shows that it was skipped. The third runs but has no path to
    // look up.
    Play({Entry("Missing", {Act(Code::DIRECT_PATH_CHANGE_SCALE, {2, 2, 1, 1, 1, 1, 0.5f}, "Target")},
                UIEffEditorPlayer::OBJ_TYPE_DIRECT_LOAD),
          Entry("Missing", {Act(Code::DIRECT_PATH_CHANGE_SCALE, {2, 2, 1, 1, 1, 1, 0}, "Target")}),
          Entry("Missing", {Act(Code::DIRECT_PATH_CHANGE_SCALE, {}, "")}, UIEffEditorPlayer::OBJ_TYPE_DIRECT_LOAD)});
    Step();
    EXPECT_EQ(target->transform().localScale(), (Vector3{1.5f, 1.5f, 1})) << "only the direct track ran";
    Step(30);
    EXPECT_EQ(target->transform().localScale(), (Vector3{1, 1, 1}));
    // A player stays as long as one of its tracks is unfinished, even when the others are done.
    EXPECT_EQ(running(), 1u) << "an empty path never completes";
}

// Also covers calls that find nothing to call: a missing name, an unknown one or an unsuitable
// argument must not hold up the sequence.
TEST_F(EffectFixture, NamedCallsReachTheLastEnabledComponentWithTheActionsArguments)
{
    std::vector<std::string> calls;
    GameObject* box = GameObject::Create("Box");
    for (const char* tag : {"first", "second", "disabled"}) {
        auto* r = box->AddComponent<Recorder>();
        r->tag = tag;
        r->calls = &calls;
    }
    // Index 2 is the recorder added last. With it disabled, the call must fall to "second" and not
    // stop at the last one in the list.
    box->GetComponents<Recorder>()[2]->SetEnabled(false);
    struct Case {
        int code;
        const char* name;
        std::string call;  // "" when nothing is called
        bool logged;
    };
    // All rows pass 3, 4, 5, 1 and the text "word", and each code takes what it needs: 3 for one
    // number, 3 and 4 for two, 3 + 4 + 5 = 12 for three. The GameObject form passes the track's
    // own object. The log line shows the first two values even when the call takes none, and is
    // absent when nothing was called.
    const std::vector<Case> cases = {
        {Code::CALL_FUNTION_NP_ACTION, "Go", "second none", true},
        {Code::CALL_FUNTION_1P_ACTION, "Go", "second one 3", true},
        {Code::CALL_FUNTION_2P_ACTION, "Go", "second two 3 4", true},
        {Code::CALL_FUNTION_3P_ACTION, "Go", "second three 12", false},
        {Code::CALL_FUNTION_1P_GAMEOBJECT, "Go", "second object Box", false},
        {Code::CALL_FUNTION_1P_STR_ACTION, "Go", "second text word", true},
        {Code::CALL_FUNTION_1P_BOOL_ACTION, "Go", "second false", false},
        {Code::CALL_FUNTION_1P_ACTION, "OnlyNone", "", false},
        {Code::CALL_FUNTION_NP_ACTION, "", "", false},
        {Code::CALL_FUNTION_NP_ACTION, "Unknown", "", false},
    };
    for (const Case& c : cases) {
        calls.clear();
        log.clear();
        manager->Init();
        Play({Entry("Box", {Act(c.code, {3, 4, 5, 1}, c.name, "word")})});
        Step();
        EXPECT_EQ(calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call}) << c.code;
        EXPECT_EQ(log, c.logged ? std::vector<std::string>{"[1]:3 [2]:4"} : std::vector<std::string>{}) << c.code;
        // The player can still be read here because a track that has used its last action is found
        // finished only in the next step.
        EXPECT_EQ(manager->player[0]->_Player[0].action_num, 1) << "completes in its first turn";
    }
}
