// Blocks: the damage sprite thresholds, the looks per kind, and what each kind does when a ball,
// a beam or the bottom line reaches it.
#include "engine/physics2d/Collider2D.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "src/game/Block.hpp"
#include "src/game/GameObjectPool.hpp"
#include "tests/game/GameFixture.hpp"

TEST(BlockDamage, SpriteFollowsTheShareOfCountLeft)
{
    struct Case {
        int count, max;
        const char* sprite;
    };
    // Each bound is exclusive: exactly 80 % is already "box4", exactly 20 % is "box".
    const Case cases[] = {{9, 10, "box5"}, {8, 10, "box4"}, {7, 10, "box4"}, {6, 10, "box3"},
                          {5, 10, "box3"}, {4, 10, "box2"}, {3, 10, "box2"}, {2, 10, "box"},
                          {0, 10, "box"},  {1, 1, "box5"},  {5, 0, "box"}};
    for (const Case& c : cases) EXPECT_EQ(BlockBase::DamageSprite(c.count, c.max), c.sprite) << c.count << "/" << c.max;
}

class BlockFixture : public GameFixture {
protected:
    Block* MakeBlock(int count, BLOCK_TYPE type, bool isHight, zb::Vector2 at = {0, 0})
    {
        zb::GameObject* obj = blocks().m_pool->Pop();
        Block* b = obj->GetComponent<Block>();
        b->SetCount(count, type, isHight);
        obj->SetActive(true);
        obj->SetParent(blocks().m_makePos.get());
        obj->transform().SetLocalPosition(at);
        return b;
    }
    static std::string SpriteOf(Block* b) { return b->m_blockSprite->spriteName(); }
    static zb::GameObject* Tagged(const char* tag)
    {
        zb::GameObject* o = zb::GameObject::Create("Other");
        o->SetTag(tag);
        o->AddComponent<zb::BoxCollider2D>();
        return o;
    }
};

TEST_F(BlockFixture, HitsWalkThroughTheDamageSpritesAndBreakAtZero)
{
    Block* b = MakeBlock(10, BLOCK_TYPE::NORMAL, true);
    EXPECT_EQ(SpriteOf(b), "box11");  // a harder block keeps its look until hit
    const char* expected[] = {"box5", "box4", "box4", "box3", "box3", "box2", "box2", "box", "box"};
    for (const char* sprite : expected) {
        b->HitBox();
        EXPECT_EQ(SpriteOf(b), sprite) << b->m_count;
        EXPECT_EQ(b->m_label->text(), std::to_string(b->m_count));
    }
    EXPECT_TRUE(b->gameObject().activeSelf());
    const size_t freeBefore = blocks().m_pool->waitStack.size();
    b->HitBox();
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_EQ(blocks().m_pool->waitStack.size(), freeBefore + 1);
    EXPECT_EQ(game().m_hitCount, 10);
}

TEST_F(BlockFixture, EachKindShowsOneLookAndItsShape)
{
    struct Case {
        BLOCK_TYPE type;
        const char* shown;
        bool trigger;
        float side, rotation, scale;
    };
    const Case cases[] = {
        {BLOCK_TYPE::NORMAL, "Normal", false, 98, 0, 1}, {BLOCK_TYPE::TURN, "Normal", false, 98, 45, 0.7f},
        {BLOCK_TYPE::ADD, "Add", true, 50, 0, 1},        {BLOCK_TYPE::COIN, "Coin", true, 50, 0, 1},
        {BLOCK_TYPE::BOMB, "Bomb", true, 50, 0, 1},
    };
    Block* b = MakeBlock(3, BLOCK_TYPE::TURN, false);  // reused: every SetCount resets the last look
    for (const Case& c : cases) {
        b->SetCount(3, c.type, false);
        for (const char* look : {"Normal", "Add", "Coin", "Bomb"})
            EXPECT_EQ(b->gameObject().FindChild(std::string("Pop/") + look)->activeSelf(), std::string(look) == c.shown)
                << look;
        EXPECT_EQ(b->m_boxCollider->isTrigger(), c.trigger);
        EXPECT_EQ(b->m_boxCollider->size().x, c.side);
        EXPECT_FLOAT_EQ(b->transform().localEulerZ(), c.rotation);
        EXPECT_FLOAT_EQ(b->transform().localScale().x, c.scale);
        // The count stays upright and readable on a diamond.
        EXPECT_FLOAT_EQ(b->m_label->transform().localEulerZ(), -c.rotation);
    }
}

TEST_F(BlockFixture, BottomLineEndsTheGameOnlyForSolidBlocks)
{
    game().SetPlay();
    Frames(70);
    ASSERT_EQ(game().m_mode, InGame::PLAY);
    zb::GameObject* line = Tagged("endline");
    Block* coin = MakeBlock(1, BLOCK_TYPE::COIN, false);
    coin->OnTriggerEnter2D(*line->GetComponent<zb::BoxCollider2D>());
    EXPECT_FALSE(coin->gameObject().activeSelf());
    EXPECT_EQ(game().m_mode, InGame::PLAY);
    Block* diamond = MakeBlock(4, BLOCK_TYPE::TURN, false);
    diamond->OnTriggerEnter2D(*line->GetComponent<zb::BoxCollider2D>());
    EXPECT_FALSE(diamond->gameObject().activeSelf());
    EXPECT_EQ(game().m_mode, InGame::END);
    EXPECT_FALSE(save().save.m_isSave);
}

TEST_F(BlockFixture, BallsCollectItemsAndBeamsHitOnlySolidBlocks)
{
    zb::GameObject* ball = Tagged("ball");
    zb::GameObject* beam = Tagged("bomb");
    auto& ballShape = *ball->GetComponent<zb::BoxCollider2D>();
    auto& beamShape = *beam->GetComponent<zb::BoxCollider2D>();

    const int coins = save().save.user.coin;
    MakeBlock(1, BLOCK_TYPE::COIN, false)->OnTriggerEnter2D(ballShape);
    EXPECT_EQ(save().save.user.coin, coins + 1);

    Block* add = MakeBlock(1, BLOCK_TYPE::ADD, false);
    add->OnTriggerEnter2D(beamShape);  // beams pass items by
    EXPECT_TRUE(add->gameObject().activeSelf());
    add->OnTriggerEnter2D(ballShape);
    EXPECT_EQ(balls().m_addCount, 1);
    EXPECT_FALSE(add->gameObject().activeSelf());

    Block* solid = MakeBlock(5, BLOCK_TYPE::NORMAL, false);
    solid->OnTriggerEnter2D(beamShape);
    EXPECT_EQ(solid->m_count, 4);

    Block* bomb = MakeBlock(1, BLOCK_TYPE::BOMB, false, {100, 200});
    bomb->OnTriggerEnter2D(ballShape);
    bomb->OnTriggerEnter2D(ballShape);  // it stays and goes off for every ball
    EXPECT_TRUE(bomb->gameObject().activeSelf());
    EXPECT_EQ(bomb->m_isUse, 1);
    zb::GameObject* fxPool = zb::GameObject::Find("UI Root/Game/Field/BombPool");
    ASSERT_NE(fxPool, nullptr);
    int shown = 0;
    for (size_t i = 0; i < fxPool->childCount(); ++i) shown += fxPool->GetChild(i)->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 2);  // a second blast while the first is shown takes another effect
}

TEST_F(BlockFixture, CountersAtTheLimitsStopThereInsteadOfWrapping)
{
    zb::GameObject* ball = Tagged("ball");
    auto& ballShape = *ball->GetComponent<zb::BoxCollider2D>();
    constexpr int32_t MAX = INT32_MAX, MIN = INT32_MIN;

    save().save.user.coin = MAX;
    MakeBlock(1, BLOCK_TYPE::COIN, false)->OnTriggerEnter2D(ballShape);
    EXPECT_EQ(save().save.user.coin, MAX);

    Block* solid = MakeBlock(MIN, BLOCK_TYPE::NORMAL, false);
    solid->OnTriggerEnter2D(ballShape);
    EXPECT_EQ(solid->m_count, MIN);
    EXPECT_FALSE(solid->gameObject().activeSelf()) << "a block with nothing left did not break";

    blocks().makeCount = MAX;
    blocks().MakeNewLine();
    EXPECT_EQ(blocks().makeCount, MAX);

    // The volley grows up to its largest size and no further.
    balls().m_count = BallManager::MAX_BALLS - 1;
    balls().m_addCount = 5;
    balls().m_checkCount = balls().m_count - 1;
    balls().BallCheck();  // the last ball of the volley is home: the turn ends
    Frames(20);
    EXPECT_EQ(balls().m_count, BallManager::MAX_BALLS);
}

// A bomb set off by a ball opens two beams across its row and its column; every solid block under
// either loses one from its count as the beam reaches it, and the others are left alone.
TEST_F(BlockFixture, ABombsBeamsHitTheSolidBlocksOfItsRowAndColumn)
{
    struct Case {
        const char* where;
        zb::Vector2 at;
        int countAfter;
    };
    const Case cases[] = {
        {"row, left", {-200, 200}, 4},    {"row, right", {300, 200}, 4}, {"column, below", {100, -100}, 4},
        {"column, above", {100, 300}, 4}, {"neither", {-200, -100}, 5},
    };
    std::vector<Block*> solids;
    for (const Case& c : cases) solids.push_back(MakeBlock(5, BLOCK_TYPE::NORMAL, false, c.at));
    Block* bomb = MakeBlock(1, BLOCK_TYPE::BOMB, false, {100, 200});
    Frames(1);
    bomb->OnTriggerEnter2D(*Tagged("ball")->GetComponent<zb::BoxCollider2D>());
    Frames(15);  // the beams open over 0.2 s
    for (size_t i = 0; i < solids.size(); ++i) EXPECT_EQ(solids[i]->m_count, cases[i].countAfter) << cases[i].where;

    // Both beams are seen open at their full size, across the bomb's column and row.
    zb::GameObject* fxPool = zb::GameObject::Find("UI Root/Game/Field/BombPool");
    ASSERT_NE(fxPool, nullptr);
    zb::GameObject* fx = nullptr;
    for (size_t i = 0; i < fxPool->childCount(); ++i)
        if (fxPool->GetChild(i)->activeSelf()) fx = fxPool->GetChild(i);
    ASSERT_NE(fx, nullptr);
    for (const char* beam : {"S", "G"}) {
        const zb::Transform& t = fx->FindChild(beam)->transform();
        EXPECT_EQ(t.localScale().x, 1) << beam;
        EXPECT_EQ(t.localScale().y, 1) << beam;
    }
    EXPECT_EQ(fx->FindChild("S")->transform().position().x, bomb->transform().position().x);
    EXPECT_EQ(fx->FindChild("G")->transform().position().y, bomb->transform().position().y);
}

// The beams of the real bomb effect reach the far ends of the field from wherever the bomb
// stands: a bomb in a corner hits the whole of its row and its column, and nothing else.
TEST_F(BlockFixture, ABombAnywhereReachesTheWholeOfItsRowAndColumn)
{
    const zb::Vector2 bombs[] = {{-300, 400}, {300, 400}, {-300, -300}, {300, -300}, {0, 0}};
    zb::GameObject* ball = Tagged("ball");
    ball->transform().SetLocalPosition({2000, 2000, 0});  // off the field: it sets off only the bomb it is given
    for (const zb::Vector2 at : bombs) {
        SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
        blocks().BlockClear();
        Frames(30);  // the last case's effects go back to their pool
        struct Placed {
            Block* block;
            bool inLine;
        };
        std::vector<Placed> placed;
        for (int column = 0; column < 7; ++column)
            for (int row = 0; row < 8; ++row) {
                const float x = -300.0f + 100.0f * static_cast<float>(column);
                const float y = -300.0f + 100.0f * static_cast<float>(row);
                const bool inLine = x == at.x || y == at.y;
                const bool offLine = (x == -200 && y == 300) || (x == 200 && y == -200);
                if ((x == at.x && y == at.y) || (!inLine && !offLine)) continue;
                placed.push_back({MakeBlock(5, BLOCK_TYPE::NORMAL, false, {x, y}), inLine});
            }
        Block* bomb = MakeBlock(1, BLOCK_TYPE::BOMB, false, at);
        Frames(1);
        bomb->OnTriggerEnter2D(*ball->GetComponent<zb::BoxCollider2D>());
        Frames(15);
        int hit = 0;
        for (const Placed& p : placed) {
            const zb::Vector3 where = p.block->transform().localPosition();
            EXPECT_EQ(p.block->m_count, p.inLine ? 4 : 5) << "block at " << where.x << ", " << where.y;
            hit += p.inLine ? 1 : 0;
        }
        EXPECT_EQ(hit, 6 + 7);  // the rest of a row of seven and of a column of eight
    }
}
