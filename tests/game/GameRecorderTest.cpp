// The field's fingerprint that a replay compares: what stands on the field, not how the pools
// happen to hold it.
#include <vector>

#include "src/game/Block.hpp"
#include "src/game/GameRecorder.hpp"
#include "tests/game/GameFixture.hpp"

TEST_F(GameFixture, TheFieldFingerprintIsTheSameWhateverTheOrderOfTheBlocksInTheContainer)
{
    for (int row = 0; row < 3; ++row) {
        blocks().MakeNewLine();
        Frames(40);
    }
    zb::GameObject* rows = blocks().m_makePos.get();
    std::vector<zb::GameObject*> shown;
    for (size_t i = 0; i < rows->childCount(); ++i)
        if (rows->GetChild(i)->activeSelf()) shown.push_back(rows->GetChild(i));
    ASSERT_GE(shown.size(), 9u);
    const uint64_t before = GameRecorder::FieldFingerprint();

    // Another build's pool may hand the same blocks out in another order: last first here.
    zb::GameObject* aside = zb::GameObject::Create("Aside");
    for (zb::GameObject* block : shown) block->SetParent(aside);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) (*it)->SetParent(rows);
    ASSERT_NE(rows->GetChild(rows->childCount() - 1), shown.back());
    EXPECT_EQ(GameRecorder::FieldFingerprint(), before);

    // Any change to what stands on the field shows.
    Block* first = shown.front()->GetComponent<Block>();
    first->m_count += 1;
    EXPECT_NE(GameRecorder::FieldFingerprint(), before) << "a count";
    first->m_count -= 1;
    const zb::Vector3 at = shown.front()->transform().localPosition();
    shown.front()->transform().SetLocalPosition({at.x, at.y + 100, 0});
    EXPECT_NE(GameRecorder::FieldFingerprint(), before) << "a position";
    shown.front()->transform().SetLocalPosition(at);
    EXPECT_EQ(GameRecorder::FieldFingerprint(), before);
}
