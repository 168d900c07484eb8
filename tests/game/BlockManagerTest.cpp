// Rows: the kind and count draws, the limits per row, the placement and slide of a new row, the
// score and best score, used bombs leaving, and clearing the field.
#include <cmath>
#include <map>

#include "engine/core/Random.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/TweenPosition.hpp"
#include "src/game/Block.hpp"
#include "src/game/GameObjectPool.hpp"
#include "tests/game/GameFixture.hpp"

TEST(BlockRows, CellDrawsStayInTheirRangesAndEachItemOncePerRow)
{
    struct Range {
        int lo, hi;
    };
    struct Case {
        int n;
        Range turn, high, plain;
    };
    const Case cases[] = {{1, {2, 3}, {2, 2}, {1, 1}}, {30, {60, 119}, {60, 89}, {30, 39}}};
    zb::Engine engine;
    for (const Case& c : cases) {
        std::map<BLOCK_TYPE, int> seen;
        for (int row = 0; row < 3000; ++row) {
            bool coin = false, bomb = false, add = false;
            std::map<BLOCK_TYPE, int> inRow;
            for (int cell = 0; cell < 6; ++cell) {
                const auto choice = BlockManager::ChooseCell(c.n, coin, bomb, add);
                ++inRow[choice.type];
                ++seen[choice.type];
                switch (choice.type) {
                    case BLOCK_TYPE::TURN:
                        EXPECT_TRUE(choice.isHight);
                        EXPECT_GE(choice.count, c.turn.lo);
                        EXPECT_LE(choice.count, c.turn.hi);
                        break;
                    case BLOCK_TYPE::NORMAL: {
                        const Range r = choice.isHight ? c.high : c.plain;
                        EXPECT_GE(choice.count, r.lo) << c.n << " high " << choice.isHight;
                        EXPECT_LE(choice.count, r.hi) << c.n << " high " << choice.isHight;
                        break;
                    }
                    default:
                        EXPECT_EQ(choice.count, 1);
                        EXPECT_FALSE(choice.isHight);
                }
            }
            for (BLOCK_TYPE item : {BLOCK_TYPE::COIN, BLOCK_TYPE::BOMB, BLOCK_TYPE::ADD})
                ASSERT_LE(inRow[item], 1) << "n " << c.n << " row " << row;
        }
        EXPECT_EQ(seen.size(), 5u) << "every kind turns up with n " << c.n;
    }
}

// Each of a cell's draws at its own odds, reached by marking the row's earlier items as made:
// 10 in 100 for a coin, 10 for a bomb, 50 for an add ring, then 7 for a diamond and 28 of the rest
// for a harder block. A seeded run of 300 000 cells lands within 0.004 of each, where moving one
// threshold by one point moves the share by 0.009 or more.
TEST(BlockRows, EachDrawOfACellHasItsOwnOdds)
{
    struct Case {
        const char* draw;
        double share;
        BLOCK_TYPE type;
        bool isHight;
        bool coinMade, bombMade, addMade;
    };
    const Case cases[] = {
        {"coin", 0.10, BLOCK_TYPE::COIN, false, false, false, false},
        {"bomb", 0.10, BLOCK_TYPE::BOMB, false, true, false, false},
        {"bomb after the coin's draw", 0.90 * 0.10, BLOCK_TYPE::BOMB, false, false, false, false},
        {"add ring", 0.50, BLOCK_TYPE::ADD, false, true, true, false},
        {"diamond", 0.07, BLOCK_TYPE::TURN, true, true, true, true},
        {"harder block", 0.93 * 0.28, BLOCK_TYPE::NORMAL, true, true, true, true},
        {"plain block", 0.93 * 0.72, BLOCK_TYPE::NORMAL, false, true, true, true},
    };
    constexpr int CELLS = 300000;
    zb::Engine engine;
    for (const Case& c : cases) {
        zb::Random::Seed(20240601);
        int hits = 0;
        for (int i = 0; i < CELLS; ++i) {
            bool coin = c.coinMade, bomb = c.bombMade, add = c.addMade;
            const auto choice = BlockManager::ChooseCell(5, coin, bomb, add);
            hits += choice.type == c.type && choice.isHight == c.isHight;
        }
        EXPECT_NEAR(static_cast<double>(hits) / CELLS, c.share, 0.004) << c.draw;
    }
}

class RowsFixture : public GameFixture {
protected:
    std::vector<Block*> Shown()
    {
        std::vector<Block*> out;
        zb::GameObject* rows = blocks().m_makePos.get();
        for (size_t i = 0; i < rows->childCount(); ++i)
            if (rows->GetChild(i)->activeSelf()) out.push_back(rows->GetChild(i)->GetComponent<Block>());
        return out;
    }
};

TEST_F(RowsFixture, ANewRowSitsAtTheTopAndTheFieldSlidesOneRowDown)
{
    save().save.user.bestScore = 0;
    blocks().MakeNewLine();
    const auto first = Shown();
    ASSERT_GE(first.size(), 3u);
    ASSERT_LE(first.size(), 6u);
    for (Block* b : first) {
        const zb::Vector3 p = b->transform().localPosition();
        EXPECT_EQ(p.y, 400);
        const float column = (p.x + 300) / 100;
        EXPECT_EQ(column, std::floor(column));
        EXPECT_GE(column, 0);
        EXPECT_LE(column, 6);
        EXPECT_LE(b->m_count, 3);
    }
    EXPECT_EQ(blocks().m_label->text(), "0");
    EXPECT_TRUE(game().m_hand->activeSelf());
    Frames(40);  // 0.2 s delay + 0.3 s slide
    EXPECT_EQ(blocks().m_makePos->transform().localPosition().y, -100);

    blocks().MakeNewLine();
    Frames(40);
    EXPECT_EQ(blocks().m_makePos->transform().localPosition().y, -200);
    EXPECT_EQ(blocks().m_label->text(), "1");
    EXPECT_EQ(blocks().m_lastcount, 1);
    EXPECT_EQ(save().save.user.bestScore, 1);  // raised as soon as a row beats it
    EXPECT_EQ(SaveData::m_stime > 0, true);
}

TEST_F(RowsFixture, UsedBombsLeaveAtTheNextRowAndClearingTakesOnlyShownBlocks)
{
    blocks().MakeNewLine();
    auto row = Shown();
    for (Block* b : row) b->SetCount(1, BLOCK_TYPE::BOMB, false);
    row[0]->m_isUse = 1;
    blocks().MakeNewLine();
    EXPECT_FALSE(row[0]->gameObject().activeSelf());
    EXPECT_TRUE(row[1]->gameObject().activeSelf());

    GameObjectPool& pool = *blocks().m_pool;
    const size_t shown = Shown().size();
    const size_t free = pool.waitStack.size();
    blocks().BlockClear();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(pool.waitStack.size(), free + shown);  // the used bomb was not given back twice
}

// Each cell of a new row is a coin with chance 10 in 100 until the row has one, so a row of k
// blocks holds a coin with chance 1 - 0.9^k: 0.38 over the 16 patterns. A seeded run of the
// row maker lands within 0.04 of that, where a chance half as large again per cell gives 0.52.
TEST_F(RowsFixture, AboutTwoRowsInFiveHoldACoin)
{
    double expected = 0;
    for (const auto& pattern : BlockManager::ROW_PATTERNS) {
        int cells = 0;
        for (int c : pattern) cells += c;
        expected += (1 - std::pow(0.9, cells)) / BlockManager::PATTERNS;
    }
    constexpr int ROWS = 2000;
    int coins = 0;
    for (int row = 0; row < ROWS; ++row) {
        blocks().MakeNewLine();
        for (Block* b : Shown()) coins += b->m_blockType == BLOCK_TYPE::COIN;
        blocks().BlockClear();
    }
    EXPECT_NEAR(static_cast<double>(coins) / ROWS, expected, 0.04);
}
