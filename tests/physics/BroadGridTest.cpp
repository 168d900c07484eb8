#include "engine/physics/BroadGrid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace zb::physics;

namespace {

// Which cell a coordinate falls in decides which shapes a ball is tested against, so it is the
// coordinate in cells rounded down, exactly: right up to the cell edges, for values a hair below
// zero, and halfway across a cell, where rounding to the nearest goes either way.
struct CellCase {
    const char* name;
    float x;
    int cell;  // of the 100-unit cells, -2..1
};

std::ostream& operator<<(std::ostream& os, const CellCase& c) { return os << c.name; }

class BroadGridCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(BroadGridCellTest, APointQueryFindsTheShapeOfItsCell)
{
    const CellCase& c = GetParam();
    BroadGrid grid(100.0f);
    // One shape inside each cell from -2 to 1, with its cell as the tag.
    for (int cell = -2; cell <= 1; ++cell) {
        const float left = 100.0f * static_cast<float>(cell);
        grid.Insert(static_cast<std::uint32_t>(cell + 2), Aabb{{left + 10.0f, 10.0f}, {left + 90.0f, 90.0f}},
                    static_cast<std::uint32_t>(cell + 2));
    }
    std::vector<int> cells;
    const BroadGrid::Entries entries = grid.QueryOnce(Aabb{{c.x, 50.0f}, {c.x, 50.0f}});
    for (std::size_t i = 0; i < entries.count; ++i) {
        cells.push_back(static_cast<int>(entries.quads[i / 4].tag[i % 4]) - 2);
    }
    EXPECT_EQ(cells, std::vector<int>{c.cell});
}

INSTANTIATE_TEST_SUITE_P(
    Coordinates, BroadGridCellTest,
    ::testing::Values(CellCase{"Zero", 0.0f, 0}, CellCase{"NegativeZero", -0.0f, 0},
                      CellCase{"JustBelowZero", -1e-6f, -1}, CellCase{"SmallestBelowZero", -1e-38f, -1},
                      CellCase{"JustBelowAnEdge", std::nextafter(100.0f, 0.0f), 0}, CellCase{"OnAnEdge", 100.0f, 1},
                      CellCase{"OnANegativeEdge", -100.0f, -1}, CellCase{"JustBelowANegativeEdge", -100.01f, -2},
                      CellCase{"HalfwayBelowZero", -50.0f, -1}, CellCase{"Halfway", 50.0f, 0},
                      CellCase{"HalfwayAboveOne", 150.0f, 1}, CellCase{"HalfwayBelowMinusOne", -150.0f, -2}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

TEST(BroadGridTest, FarOrNotANumberQueriesStayInsideTheGrid)
{
    BroadGrid grid(100.0f);
    grid.Insert(0, Aabb{{10.0f, 10.0f}, {90.0f, 90.0f}}, 7);
    const float far = 1.0e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A box over everything meets the shape; a box far off or not a number meets nothing.
    EXPECT_EQ(grid.QueryOnce(Aabb{{-far, -far}, {far, far}}).size(), 1u);
    EXPECT_TRUE(grid.QueryOnce(Aabb{{far, far}, {far, far}}).empty());
    EXPECT_TRUE(grid.QueryOnce(Aabb{{nan, nan}, {nan, nan}}).empty());
}

using Tags = std::vector<std::uint32_t>;

Tags TagsOf(const BroadGrid::Entries& entries)
{
    Tags found;
    for (std::size_t i = 0; i < entries.count; ++i) {
        found.push_back(entries.quads[i / 4].tag[i % 4]);
    }
    return found;
}

// A ball asks again after a bounce, most often for the same cells; the answer given again must
// still be the grid's as it is now, and another box's cells get their own answer.
TEST(BroadGridTest, AskingAgainAnswersForTheGridAsItIsNow)
{
    BroadGrid grid(100.0f);
    grid.Insert(0, Aabb{{10.0f, 10.0f}, {40.0f, 40.0f}}, 1);
    grid.Insert(1, Aabb{{510.0f, 10.0f}, {540.0f, 40.0f}}, 2);
    grid.Insert(2, Aabb{{100.0f, 10.0f}, {105.0f, 40.0f}}, 4);  // the next cell's first
    const Aabb nearFirst{{5.0f, 5.0f}, {60.0f, 60.0f}};
    const Aabb nearSecond{{505.0f, 5.0f}, {560.0f, 60.0f}};
    const Aabb overBoth{{5.0f, 5.0f}, {560.0f, 60.0f}};  // wider than a kept block
    const auto tags = TagsOf;
    EXPECT_EQ(tags(grid.QueryOnce(nearFirst)), Tags{1});
    EXPECT_EQ(tags(grid.QueryOnceAgain(nearFirst)), Tags{1});
    // A corner right on the next cell's edge is in that cell.
    EXPECT_EQ(tags(grid.QueryOnceAgain(Aabb{{5.0f, 5.0f}, {100.0f, 60.0f}})), (Tags{1, 4}));
    EXPECT_EQ(tags(grid.QueryOnceAgain(nearFirst)), Tags{1});
    EXPECT_EQ(tags(grid.QueryOnceAgain(nearSecond)), Tags{2});
    EXPECT_EQ(tags(grid.QueryOnceAgain(overBoth)), (Tags{1, 4, 2}));
    EXPECT_EQ(tags(grid.QueryOnceAgain(overBoth)), (Tags{1, 4, 2}));

    grid.Move(1, Aabb{{50.0f, 10.0f}, {70.0f, 40.0f}}, 3);
    EXPECT_EQ(tags(grid.QueryOnceAgain(overBoth)), (Tags{1, 3, 4}));
    EXPECT_EQ(tags(grid.QueryOnce(nearFirst)), (Tags{1, 3}));
    grid.Remove(0);
    EXPECT_EQ(tags(grid.QueryOnceAgain(nearFirst)), Tags{3});
    grid.Remove(1);
    grid.Remove(2);
    EXPECT_TRUE(grid.QueryOnceAgain(nearFirst).empty());
}

// The last cells hold a box asked about again only from their own lower edges on: a corner a hair
// below lies in the cells before, with their own shapes, and one right on the edge does not.
TEST(BroadGridTest, AskingAgainJustBelowTheLastCellsAnswersForTheCellsBefore)
{
    BroadGrid grid(100.0f);
    grid.Insert(0, Aabb{{410.0f, 410.0f}, {440.0f, 440.0f}}, 1);  // in cell (4, 4)
    grid.Insert(1, Aabb{{510.0f, 510.0f}, {540.0f, 540.0f}}, 2);  // in cell (5, 5)
    EXPECT_EQ(TagsOf(grid.QueryOnce(Aabb{{505.0f, 505.0f}, {530.0f, 530.0f}})), Tags{2});
    EXPECT_EQ(TagsOf(grid.QueryOnceAgain(Aabb{{500.0f, 500.0f}, {530.0f, 530.0f}})), Tags{2});
    EXPECT_EQ(TagsOf(grid.QueryOnceAgain(Aabb{{499.9f, 499.9f}, {530.0f, 530.0f}})), (Tags{1, 2}));
}

}  // namespace
