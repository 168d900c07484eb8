#pragma once

// Uniform grid over the static and kinematic shapes. A moving circle asks for the cells its whole
// step can reach and tests only the shapes listed there; with 100-unit cells on a field of
// 100-unit blocks that is a handful of shapes per ball. The grid grows to hold every shape, so a
// query clamped to the grid's extent never misses one.

#include "engine/physics/Collision.hpp"

#include <cstdint>
#include <vector>

namespace zb::physics {

class BroadGrid {
public:
    explicit BroadGrid(float cellSize);

    // proxy: the caller's index of the shape. A proxy is in the grid at most once.
    void Insert(std::uint32_t proxy, const Aabb& box);
    void Remove(std::uint32_t proxy);
    void Move(std::uint32_t proxy, const Aabb& box);
    bool Contains(std::uint32_t proxy) const;

    // Calls visit(proxy) for every proxy listed in a cell that box touches. A proxy spanning several
    // of those cells is visited once per cell: the caller filters repeats.
    template <typename Visit>
    void Query(const Aabb& box, Visit&& visit) const
    {
        if (m_width == 0) {
            return;
        }
        const CellRange range = Clamp(RangeOf(box));
        for (int y = range.y0; y <= range.y1; ++y) {
            for (int x = range.x0; x <= range.x1; ++x) {
                for (const std::uint32_t proxy : m_cells[CellIndex(x, y)]) {
                    visit(proxy);
                }
            }
        }
    }

    // The extent the grid covers, in units (empty grid: zero box).
    Aabb Bounds() const;

private:
    struct CellRange {
        int x0 = 0;
        int y0 = 0;
        int x1 = -1;
        int y1 = -1;
    };

    // Coordinates beyond this many cells are clamped: a shape sent far away by a bad value must
    // not make the grid allocate without bound.
    static constexpr int MAX_CELL = 1 << 12;

    // Every ball asks for its cells every step (more than once when it bounces), so the cell
    // maths is inline and rounds down by hand: std::floor is a library call on the baseline
    // x86-64 instruction set.
    static int CellCoord(float v, float inv)
    {
        const float c = v * inv;
        if (!(c > -static_cast<float>(MAX_CELL))) {
            return -MAX_CELL;
        }
        if (!(c < static_cast<float>(MAX_CELL))) {
            return MAX_CELL;
        }
        const int truncated = static_cast<int>(c);
        return static_cast<float>(truncated) > c ? truncated - 1 : truncated;
    }
    CellRange RangeOf(const Aabb& box) const
    {
        return {CellCoord(box.lower.x, m_invCellSize), CellCoord(box.lower.y, m_invCellSize),
                CellCoord(box.upper.x, m_invCellSize), CellCoord(box.upper.y, m_invCellSize)};
    }
    CellRange Clamp(CellRange range) const
    {
        range.x0 = range.x0 > m_originX ? range.x0 : m_originX;
        range.y0 = range.y0 > m_originY ? range.y0 : m_originY;
        range.x1 = range.x1 < m_originX + m_width - 1 ? range.x1 : m_originX + m_width - 1;
        range.y1 = range.y1 < m_originY + m_height - 1 ? range.y1 : m_originY + m_height - 1;
        return range;
    }
    void GrowToHold(const CellRange& range);
    void AddToCells(std::uint32_t proxy, const CellRange& range);
    void RemoveFromCells(std::uint32_t proxy, const CellRange& range);
    std::vector<std::uint32_t>& Cell(int x, int y);
    // The slot of cell (x, y), which lies inside the grid; worked out in size_t, so a large grid
    // cannot overflow an int product.
    std::size_t CellIndex(int x, int y) const
    {
        return static_cast<std::size_t>(y - m_originY) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(x - m_originX);
    }

    float m_cellSize;
    float m_invCellSize;
    int m_originX = 0;
    int m_originY = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::vector<std::uint32_t>> m_cells;
    std::vector<CellRange> m_ranges;  // by proxy
    std::vector<bool> m_inGrid;       // by proxy
};

}  // namespace zb::physics
