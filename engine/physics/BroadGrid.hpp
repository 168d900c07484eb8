#pragma once

// Uniform grid over the static and kinematic shapes. A moving circle asks for the cells its whole
// step can reach and tests only the shapes listed there; with 100-unit cells on a field of
// 100-unit blocks that is a handful of shapes per ball. The grid grows to hold every shape, so a
// query clamped to the grid's extent never misses one.
//
// A 98-unit block lies in four cells and a wall in a whole row or column of them, so the cells a
// ball asks for list the same shapes several times over. QueryOnce answers each shape once, with
// its box and tag beside it, from a list kept per small block of cells: balls ask for the same few
// blocks of cells step after step while the shapes stand still, and a list is only made again
// after a shape in the grid changed.

#include "engine/physics/Collision.hpp"

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace zb::physics {

class BroadGrid {
public:
    explicit BroadGrid(float cellSize);

    // A proxy as QueryOnce gives it: the box and tag it was last inserted or moved with.
    struct Entry {
        Aabb box;
        std::uint32_t proxy = 0;
        std::uint32_t tag = 0;
    };

    // proxy: the caller's index of the shape. A proxy is in the grid at most once. tag: any value
    // the caller wants beside the proxy in QueryOnce (the world keeps the shape's layer there).
    void Insert(std::uint32_t proxy, const Aabb& box, std::uint32_t tag = 0);
    void Remove(std::uint32_t proxy);
    void Move(std::uint32_t proxy, const Aabb& box, std::uint32_t tag = 0);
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

    // Every proxy listed in a cell that box touches, once, in the order Query first visits them
    // (cells row by row from the lowest, each cell in its own order), with its box and tag. Valid
    // until the grid next changes or is asked again.
    std::span<const Entry> QueryOnce(const Aabb& box) const
    {
        // The common case inline: a block of cells whose kept list is current.
        const CellRange range = Clamp(RangeOf(box));
        const unsigned w = static_cast<unsigned>(range.x1 - range.x0);
        const unsigned h = static_cast<unsigned>(range.y1 - range.y0);
        if (w < KEPT_SPAN && h < KEPT_SPAN) {
            const KeptList& list = m_keptLists[KeptSlot(range, w, h)];
            if (list.version == m_version) {
                return {m_keptEntries.data() + list.first, list.count};
            }
        }
        return QueryOnceSlowly(range);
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

    // Blocks of up to KEPT_SPAN by KEPT_SPAN cells have kept lists: enough for a ball that moves
    // less than a cell a step.
    static constexpr unsigned KEPT_SPAN = 2;
    // A kept list: entries first..first+count of m_keptEntries, made while the grid's contents
    // were at version.
    struct KeptList {
        std::uint64_t version = 0;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    // Every proxy listed in the range's cells, once, where the walk row by row first meets it:
    // in the cell of the range's lowest row and leftmost column it lies in.
    template <typename Visit>
    void ForEachFirstMeeting(const CellRange& range, Visit&& visit) const
    {
        for (int y = range.y0; y <= range.y1; ++y) {
            for (int x = range.x0; x <= range.x1; ++x) {
                for (const std::uint32_t proxy : m_cells[CellIndex(x, y)]) {
                    const CellRange& own = m_ranges[proxy];
                    if ((own.x0 == x || x == range.x0) && (own.y0 == y || y == range.y0)) {
                        visit(proxy);
                    }
                }
            }
        }
    }
    // The slot of the kept list of the block of w + 1 by h + 1 cells from the range's first cell.
    std::size_t KeptSlot(const CellRange& range, unsigned w, unsigned h) const
    {
        return CellIndex(range.x0, range.y0) * (KEPT_SPAN * KEPT_SPAN) + std::size_t{w} * KEPT_SPAN + h;
    }
    std::span<const Entry> QueryOnceSlowly(const CellRange& range) const;
    void Changed() { ++m_version; }

    // Coordinates beyond this many cells are clamped: a shape sent far away by a bad value must
    // not make the grid allocate without bound.
    static constexpr int MAX_CELL = 1 << 12;

    // Every ball asks for its cells every step (more than once when it bounces), so the cell
    // maths is inline and rounds down by hand: std::floor is a library call on the baseline
    // x86-64 instruction set.
    static int CellCoord(float v, float inv)
    {
        // Clamped without branches (a value out of range, or not a number, gives the nearer end).
        float c = v * inv;
        c = c > -static_cast<float>(MAX_CELL) ? c : -static_cast<float>(MAX_CELL);
        c = c < static_cast<float>(MAX_CELL) ? c : static_cast<float>(MAX_CELL);
        // Rounded to the nearest whole number by adding 1.5 * 2^23, where floats are whole numbers
        // one apart (exact for |c| <= 2^22); the sum's low bits are that number. Then one less
        // where it lies above c. No conversion instruction on the way, and no branch: on a field
        // centred on the origin which way a coordinate rounds is a coin toss.
        constexpr float MAGIC = 12582912.0f;
        const float sum = c + MAGIC;
        std::int32_t sumBits;
        std::int32_t magicBits;
        std::memcpy(&sumBits, &sum, sizeof sumBits);
        std::memcpy(&magicBits, &MAGIC, sizeof magicBits);
        const float nearest = sum - MAGIC;
        return (sumBits - magicBits) - static_cast<int>(nearest > c);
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
    std::vector<CellRange> m_ranges;    // by proxy
    std::vector<bool> m_inGrid;         // by proxy
    std::vector<Aabb> m_boxes;          // by proxy
    std::vector<std::uint32_t> m_tags;  // by proxy

    // Grows by one with every change to the cells, boxes or tags; kept lists of older versions are
    // made again when next asked for.
    std::uint64_t m_version = 1;
    mutable std::vector<KeptList> m_keptLists;  // by cell and block size
    mutable std::vector<Entry> m_keptEntries;   // of kept lists made at m_keptVersion
    mutable std::uint64_t m_keptVersion = 0;
    mutable std::vector<Entry> m_wideEntries;  // the answer for a range too wide to keep
};

}  // namespace zb::physics
