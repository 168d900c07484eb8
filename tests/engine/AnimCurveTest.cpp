// The keyframed curve and the rotation from three angles, as the effect scripts use them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

using namespace zb;

// Evaluates curves at chosen times against values worked out by hand, then checks how keys are
// stored, and last how a rotation set from three angles reads back. The curve cases cover times
// between keys, times outside them under each wrap mode used, and curves with one key or none. The
// rotation cases matter because one orientation has several sets of angles and the engine returns
// a particular one.
TEST(AnimCurve, HermiteBetweenKeysAndTheWrapModesOutside)
{
    AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    // With flat ends the curve is 3t² - 2t³, so at 0.1 it gives 0.03 - 0.002 = 0.028, well below
    // the straight line's 0.1.
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // The infinite slope leaving the first key turns the span into a step: the value stays 1 until
    // the time of the second key.
    AnimationCurve step({{0, 1, 0, INFINITY}, {1, 5, 0, 0}});
    // The keys span 1 to 3, a period of 2, so 4.5 and 0.5 both wrap to 2.5, where the value is
    // 1.5. Starting at 1 shows that wrapping counts from the first key and not from zero.
    AnimationCurve loop = AnimationCurve::Linear(1, 0, 3, 2);
    loop.preWrapMode = loop.postWrapMode = AnimationCurve::WrapMode::Loop;
    AnimationCurve pingPong = AnimationCurve::Linear(0, 0, 1, 1);
    // Past the end time runs backwards, then forwards again: 1.25 reads as 0.75 and 2.25 as 0.25.
    pingPong.postWrapMode = AnimationCurve::WrapMode::PingPong;
    struct Case {
        const char* what;
        // A reference, so the curves must be locals that outlive the table.
        const AnimationCurve& curve;
        float time, value;
    };
    const AnimationCurve empty;
    const AnimationCurve single({{5, 7, 0, 0}});
    for (const Case& c : std::vector<Case>{{"line inside", line, 1, 2},
                                           {"line clamped after", line, 9, 4},
                                           {"line clamped before", line, -3, 0},
                                           {"ease is flat at its ends", ease, 0.1f, 0.028f},
                                           {"ease midway", ease, 0.5f, 0.5f},
                                           {"infinite tangent holds", step, 0.9f, 1},
                                           {"step reaches its key", step, 1, 5},
                                           {"loop after", loop, 4.5f, 1.5f},
                                           {"loop before", loop, 0.5f, 1.5f},
                                           {"ping-pong comes back", pingPong, 1.25f, 0.75f},
                                           {"ping-pong goes again", pingPong, 2.25f, 0.25f},
                                           {"no keys", empty, 3, 0},
                                           {"one key", single, -1, 7}})
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-3f) << c.what;

    AnimationCurve keys;
    keys.AddKey({1, 1, 0, 0});
    // Added after a later key, yet it has to end up first, because keys are kept in time order.
    keys.AddKey({0, 0, 0, 0});
    keys.AddKey({1, 3, 0, 0});  // same time: replaces
    ASSERT_EQ(keys.length(), 2);
    EXPECT_EQ(keys.keys()[0].time, 0);
    EXPECT_EQ(keys.keys()[1].value, 3);
}

TEST(AnimCurve, RotationFromThreeAnglesReadsBackInTheEnginesRange)
{
    Engine engine;
    Transform& t = GameObject::Create("Turned")->transform();
    struct Case {
        Vector3 set, read;
    };
    // Angles come back from 0 up to 360, so -30 reads as 330 and 390 as 30. A pitch beyond 90 is
    // told differently: 100 about x is the same orientation as 80 with y and z both turned by 180.
    for (const Case& c : std::vector<Case>{{{0, 0, 30}, {0, 0, 30}},
                                           {{0, 0, -30}, {0, 0, 330}},
                                           {{0, 0, 390}, {0, 0, 30}},
                                           {{10, 20, 30}, {10, 20, 30}},
                                           {{-10, 0, 0}, {350, 0, 0}},
                                           {{100, 0, 0}, {80, 180, 180}},
                                           {{0, -90, 0}, {0, 270, 0}}}) {
        t.SetLocalEulerAngles(c.set);
        const Vector3 r = t.localEulerAngles();
        EXPECT_NEAR(r.x, c.read.x, 1e-3f) << c.set.x << " " << c.set.y << " " << c.set.z;
        EXPECT_NEAR(r.y, c.read.y, 1e-3f) << c.set.x << " " << c.set.y << " " << c.set.z;
        EXPECT_NEAR(r.z, c.read.z, 1e-3f) << c.set.x << " " << c.set.y << " " << c.set.z;
        // Exact on purpose: both getters must give the same number, not merely close ones.
        EXPECT_EQ(t.localEulerZ(), r.z) << "the drawn turn is the read-back z";
    }
}
