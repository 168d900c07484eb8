// The counter step, percentages, colours, emptying a list and changing layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "src/framework/QVUtil.hpp"

// Runs tables of inputs through the helpers and compares the exact results. MoveValue changes its
// first argument in place and answers true only when called with nothing left to move, so its test
// repeats the call and records dest after each false. The percentage and colour helpers are plain
// static calls, while the last test needs an Engine before it can create game objects.
TEST(QVUtil, MoveValueClosesTheGapInShrinkingSteps)
{
    struct Case {
        int64_t dest, src;
        std::vector<int64_t> firstSteps;  // dest after each of the first calls
    };
    const Case cases[] = {
        // A sixth while the gap exceeds 100 (1000/6, 834/6, ...), then a tenth (96/10, 87/10, ...).
        {0, 1000, {166, 305, 420, 516, 596, 663, 719, 765, 804, 836, 863, 885, 904, 913, 921}},
        {1000, 0, {834, 695, 580, 484, 404, 337, 281, 235, 196, 164, 137, 115, 96, 87, 79}},
        {5, 6, {6}},
        {-3, -14, {-4, -5}},  // a gap of 11 is a tenth: one
        {100, 0, {90, 81, 73}},
    };
    QVUtil& util = QVUtil::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dest);
        int64_t dest = c.dest;
        // The call that finds dest already at src is not recorded, so the last entry is src
        // itself. The cap of 200 ends the loop if a step never arrives, and the check on dest then
        // fails instead of hanging.
        std::vector<int64_t> seen;
        while (!util.MoveValue(dest, c.src) && seen.size() < 200) seen.push_back(dest);
        // This must stop the test when it fails, because the next line builds a range of that many
        // elements from seen.
        ASSERT_GE(seen.size(), c.firstSteps.size());
        EXPECT_EQ(std::vector<int64_t>(seen.begin(), seen.begin() + static_cast<long>(c.firstSteps.size())),
                  c.firstSteps);
        // Arrived without passing src, the last ten units one by one.
        EXPECT_EQ(dest, c.src);
        const size_t tail = std::min<size_t>(10, seen.size());
        for (size_t k = 0; k < tail; ++k) {
            // Walks back from the end: for 0 to 1000 the entries before 1000 must be 999, 998 and
            // so on, and for a falling value they lie above src.
            const int64_t expected = c.src > c.dest ? c.src - static_cast<int64_t>(k) : c.src + static_cast<int64_t>(k);
            EXPECT_EQ(seen[seen.size() - 1 - k], expected);
        }
    }
    int64_t same = 42;
    EXPECT_TRUE(util.MoveValue(same, 42));
    EXPECT_EQ(same, 42);
    // The widest gap does not overflow.
    int64_t low = INT64_MIN;
    // The gap here is 2^64 - 1, too wide for int64_t, so a plain signed subtraction would
    // overflow.
    EXPECT_FALSE(util.MoveValue(low, INT64_MAX));
    EXPECT_GT(low, INT64_MIN);
    EXPECT_LT(low, 0);
}

TEST(QVUtil, PercentagesTruncateTowardZero)
{
    struct Case {
        int32_t value, per, expected;
    };
    // -7 at 50 percent is -3.5 and must give -3, where rounding down would give -4. A million at a
    // million percent is 10^10, which must clamp to the int32_t limit and not wrap.
    const Case cases[] = {{7, 50, 3},
                          {-7, 50, -3},
                          {100, 0, 0},
                          {200, 150, 300},
                          {3, 33, 0},
                          {1000000, 1000000, INT32_MAX},
                          {-1000000, 1000000, INT32_MIN},
                          {99, 100, 99}};
    for (const Case& c : cases) EXPECT_EQ(QVUtil::GetPerValue(c.value, c.per), c.expected) << c.value << " " << c.per;
}

TEST(QVUtil, ColoursFromByteChannels)
{
    const zb::Color grey = QVUtil::SetColor(100, 100, 100, 255);
    EXPECT_NEAR(grey.r, 0.3921569f, 1e-6f);
    EXPECT_NEAR(grey.g, 0.3921569f, 1e-6f);
    EXPECT_NEAR(grey.b, 0.3921569f, 1e-6f);
    EXPECT_EQ(grey.a, 1.0f);
    EXPECT_EQ(QVUtil::SetColor(255, 255, 255, 255), zb::Color::White());
}

TEST(QVUtil, EmptyingAListAndChangingLayers)
{
    zb::Engine engine;
    zb::GameObject* list = zb::GameObject::Create("List");
    QVUtil::AllDestroyChilds(list);  // no children: nothing happens
    for (int i = 0; i < 3; ++i) zb::GameObject::Create("Item", zb::GameObject::Create("Row", list));
    QVUtil::AllDestroyChilds(list);
    EXPECT_EQ(list->childCount(), 0u);  // at once, not at the end of the frame
    QVUtil::AllDestroyChilds(nullptr);

    zb::GameObject* a = zb::GameObject::Create("a");
    zb::GameObject* b = zb::GameObject::Create("b", a);
    zb::GameObject* c = zb::GameObject::Create("c", b);
    QVUtil::ChangeLayers(a, "UI");
    for (zb::GameObject* go : {a, b, c}) EXPECT_EQ(go->layer(), 5);
    // Starting from the middle of the chain changes b and what hangs below it, never the parent.
    QVUtil::ChangeLayers(b, 3);
    EXPECT_EQ(a->layer(), 5);
    EXPECT_EQ(c->layer(), 3);
    QVUtil::ChangeLayers(a, "no such layer");
    EXPECT_EQ(a->layer(), 5);
}
