// The SQLite store: each player's best per board, competition ranks, the window around a player,
// and what is on disk after the store is closed and opened again.
#include "server/SqliteScoreStore.hpp"

#include <gtest/gtest.h>

#include "ServerTestSupport.hpp"

namespace {

using servertest::TempDir;
using zs::RankedEntry;

std::string Id(int n)
{
    char id[33];
    std::snprintf(id, sizeof id, "%032x", n);
    return id;
}

TEST(SqliteScoreStore, KeepsEachPlayersBestAndRanksEqualScoresTogether)
{
    const auto dir = TempDir("store-rank");
    zs::SqliteScoreStore store((dir / "s.sqlite").string());
    ASSERT_TRUE(store.ok()) << store.error();
    // player, name, score, time
    struct Game {
        int player;
        const char* name;
        int64_t score, at;
        int64_t best, rank;  // what Submit answers
    };
    const Game games[] = {
        {1, "Ann", 10, 100, 10, 1}, {2, "Bo", 30, 101, 30, 1},
        {3, "Cy", 10, 102, 10, 2},  {1, "Ann", 5, 103, 10, 2},     // a lower game keeps the best
        {4, "Di", 20, 104, 20, 2},  {3, "Cyrus", 10, 105, 10, 3},  // an equal game: only the name moves
    };
    for (const Game& g : games) {
        const zs::SubmitResult r = store.Submit("all", Id(g.player), g.name, g.score, "record", g.at);
        ASSERT_TRUE(r.stored) << r.error;
        EXPECT_EQ(r.best, g.best) << g.name << " " << g.score;
        EXPECT_EQ(r.rank, g.rank) << g.name << " " << g.score;
    }
    const std::vector<RankedEntry> expected{{1, "Bo", 30}, {2, "Di", 20}, {3, "Ann", 10}, {3, "Cyrus", 10}};
    EXPECT_EQ(store.Top("all", 10), expected) << "Ann's 10 came first, so she is listed first";
    EXPECT_EQ(store.Top("all", 2), std::vector<RankedEntry>(expected.begin(), expected.begin() + 2));
    EXPECT_EQ(store.Top("week-2026-53", 10), std::vector<RankedEntry>{}) << "boards are apart";
}

TEST(SqliteScoreStore, AroundAPlayerIsAWindowCentredWhereTheBoardAllows)
{
    const auto dir = TempDir("store-around");
    zs::SqliteScoreStore store((dir / "s.sqlite").string());
    for (int p = 1; p <= 9; ++p)
        ASSERT_TRUE(store.Submit("all", Id(p), "P" + std::to_string(p), 100 - p, "r", p).stored);
    struct Case {
        int player, limit;
        std::vector<int64_t> ranks;
        int self;
    };
    const Case cases[] = {
        {5, 3, {4, 5, 6}, 1},    {1, 3, {1, 2, 3}, 0}, {9, 3, {7, 8, 9}, 2},
        {5, 4, {4, 5, 6, 7}, 1}, {5, 1, {5}, 0},       {2, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1},
    };
    for (const Case& c : cases) {
        int self = -1;
        const auto around = store.Around("all", Id(c.player), c.limit, self);
        ASSERT_TRUE(around);
        std::vector<int64_t> ranks;
        for (const RankedEntry& e : *around) ranks.push_back(e.rank);
        EXPECT_EQ(ranks, c.ranks) << "player " << c.player << " limit " << c.limit;
        EXPECT_EQ(self, c.self) << "player " << c.player << " limit " << c.limit;
        ASSERT_GE(self, 0);
        EXPECT_EQ((*around)[size_t(self)].name, "P" + std::to_string(c.player));
    }
    int self = 7;
    EXPECT_EQ(store.Around("all", Id(42), 5, self), std::vector<RankedEntry>{}) << "no score, no rows";
    EXPECT_EQ(self, -1);
}

TEST(SqliteScoreStore, ScoresAreOnDiskWhenSubmitReturns)
{
    const auto dir = TempDir("store-disk");
    const std::string path = (dir / "s.sqlite").string();
    {
        zs::SqliteScoreStore store(path);
        ASSERT_TRUE(store.Submit("all", Id(1), "Ann", 12, "the record", 1).stored);
    }
    zs::SqliteScoreStore again(path);
    EXPECT_EQ(again.Top("all", 5), (std::vector<RankedEntry>{{1, "Ann", 12}}));

    // A file that is not a store is refused with SQLite's reason, and left as it was.
    const auto junk = dir / "junk.sqlite";
    std::ofstream(junk) << "not a database, just text that is long enough to be looked at as one by SQLite";
    zs::SqliteScoreStore bad(junk.string());
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("not a database"), std::string::npos) << bad.error();
}

}  // namespace
