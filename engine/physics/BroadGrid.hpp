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
#include "engine/physics/FloatLanes.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zb::physics {

class BroadGrid {
public:
    explicit BroadGrid(float cellSize);

    // Proxies as QueryOnce gives them, four side by side so that a box is compared with four at
    // once: each with the box and tag it was last inserted or moved with. Lanes past the end of the
    // answer hold a box of not-a-number, which no comparison passes, and a tag of 0.
    struct EntryQuad {
        float lowerX[4];
        float lowerY[4];
        float upperX[4];
        float upperY[4];
        std::uint32_t tag[4];
        std::uint32_t proxy[4];
    };
    struct Entries {
        std::span<const EntryQuad> quads;
        std::size_t count = 0;  // the proxies, in the first lanes
        std::size_t size() const { return count; }
        bool empty() const { return count == 0; }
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
        const CellRange range = ClampedRangeOf(box);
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
    ZB_STEP_INLINE Entries QueryOnce(const Aabb& box) const { return Answer(ClampedRangeOf(box)); }
    // The same in two halves: the cells of the grid a box lies in, which a caller can work out for
    // many boxes ahead of their queries, and then their answer.
    struct CellRange {
        int x0 = 0;
        int y0 = 0;
        int x1 = -1;
        int y1 = -1;
    };
    ZB_STEP_INLINE CellRange RangeToQuery(const Aabb& box) const { return ClampedRangeOf(box); }
    ZB_STEP_INLINE Entries QueryOnce(const CellRange& range) const { return Answer(range); }
    // The same, for a box that most likely lies in the same cells as the one last asked about
    // (a ball's path after a bounce, within its step): then the last answer is given again.
    ZB_STEP_INLINE Entries QueryOnceAgain(const Aabb& box) const
    {
        // Divided by the cell size, each corner of the box is a cell number plus a fraction. When
        // every corner lies in the same cell as the matching corner of the last range (at least
        // that cell's number and less than the next one's), the box covers the same cells, so the
        // last answer is given again without rounding or clamping anything. A corner the last
        // range clamped to the grid's edge still passes only when it lies in that edge cell.
#if defined(__SSE2__)
        const __m128 cells = _mm_mul_ps(_mm_loadu_ps(&box.lower.x), _mm_set1_ps(m_invCellSize));
        const __m128 low = _mm_loadu_ps(m_lastCells);
        const __m128 within =
            _mm_and_ps(_mm_cmpge_ps(cells, low), _mm_cmplt_ps(cells, _mm_add_ps(low, _mm_set1_ps(1.0f))));
        const bool same = _mm_movemask_ps(within) == 0xF;
#else
        const float cells[4] = {box.lower.x * m_invCellSize, box.lower.y * m_invCellSize, box.upper.x * m_invCellSize,
                                box.upper.y * m_invCellSize};
        bool same = true;
        for (int i = 0; i < 4; ++i) {
            same = same && cells[i] >= m_lastCells[i] && cells[i] < m_lastCells[i] + 1.0f;
        }
#endif
        return same ? m_lastAnswer : Answer(ClampedRangeOf(box));
    }

    // The extent the grid covers, in units (empty grid: zero box).
    Aabb Bounds() const;

private:
    // Blocks of up to KEPT_SPAN by KEPT_SPAN cells have kept lists: enough for a ball that moves
    // less than a cell a step.
    static constexpr std::size_t KEPT_SPAN = 2;
    // A kept list: count entries in the quads from first of m_keptQuads, made while the grid's
    // contents were at version.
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
    ZB_STEP_INLINE std::size_t KeptSlot(const CellRange& range, unsigned w, unsigned h) const
    {
        return CellIndex(range.x0, range.y0) * (KEPT_SPAN * KEPT_SPAN) + std::size_t{w} * KEPT_SPAN + h;
    }
    ZB_STEP_INLINE Entries Answer(const CellRange& range) const
    {
        // The common case inline: a block of cells whose kept list is current.
        Remember(range);
        const unsigned w = static_cast<unsigned>(range.x1 - range.x0);
        const unsigned h = static_cast<unsigned>(range.y1 - range.y0);
        if (w < KEPT_SPAN && h < KEPT_SPAN) {
            const KeptList& list = m_keptLists[KeptSlot(range, w, h)];
            if (list.version == m_version) {
                m_lastAnswer = {{m_keptQuads.data() + list.first, (list.count + 3) / 4}, list.count};
                return m_lastAnswer;
            }
        }
        m_lastAnswer = QueryOnceSlowly(range);
        return m_lastAnswer;
    }
    Entries QueryOnceSlowly(const CellRange& range) const;
    // Adds the proxies of range to quads, from a new quad on, and says how many.
    std::size_t AppendQuads(const CellRange& range, std::vector<EntryQuad>& quads) const;
    void Changed()
    {
        ++m_version;
        ForgetLastRange();
    }
    ZB_STEP_INLINE void Remember(const CellRange& range) const
    {
#if defined(__SSE2__)
        // Stored whole: QueryOnceAgain reads them whole, most often within the same ball's step,
        // and a read of four separate stores waits for them.
        static_assert(sizeof range == sizeof(__m128i) && sizeof m_lastCells == sizeof(__m128));
        _mm_storeu_ps(m_lastCells, _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&range))));
#else
        m_lastCells[0] = static_cast<float>(range.x0);
        m_lastCells[1] = static_cast<float>(range.y0);
        m_lastCells[2] = static_cast<float>(range.x1);
        m_lastCells[3] = static_cast<float>(range.y1);
#endif
    }
    // Not a number: no corner lies at or above it.
    void ForgetLastRange() const { std::fill(std::begin(m_lastCells), std::end(m_lastCells), NOT_A_NUMBER); }

    // Coordinates beyond this many cells are clamped: a shape sent far away by a bad value must
    // not make the grid allocate without bound.
    static constexpr int MAX_CELL = 1 << 12;

    // Every ball asks for its cells every step (more than once when it bounces), so the cell
    // maths is inline and rounds down by hand: std::floor is a library call on the baseline
    // x86-64 instruction set.
    //
    // Each coordinate is clamped without branches (a value out of range, or not a number, gives
    // the nearer end), then rounded to the nearest whole number by adding 1.5 * 2^23, where floats
    // are whole numbers one apart (exact for |c| <= 2^22); the sum's low bits are that number.
    // Then one less where it lies above c. No conversion instruction on the way, and no branch:
    // on a field centred on the origin which way a coordinate rounds is a coin toss. Where SSE2
    // is there the four corners of a box go through the same steps side by side (LaneMax and
    // LaneMin pick exactly as the comparisons below do, not-a-number included).
    static constexpr float ROUNDING_MAGIC = 12582912.0f;
    ZB_STEP_INLINE static int CellCoord(float v, float inv)
    {
        float c = v * inv;
        c = c > -static_cast<float>(MAX_CELL) ? c : -static_cast<float>(MAX_CELL);
        c = c < static_cast<float>(MAX_CELL) ? c : static_cast<float>(MAX_CELL);
        const float sum = c + ROUNDING_MAGIC;
        std::int32_t sumBits;
        std::int32_t magicBits;
        std::memcpy(&sumBits, &sum, sizeof sumBits);
        std::memcpy(&magicBits, &ROUNDING_MAGIC, sizeof magicBits);
        const float nearest = sum - ROUNDING_MAGIC;
        return (sumBits - magicBits) - static_cast<int>(nearest > c);
    }
#if defined(__SSE2__)
    ZB_STEP_INLINE __m128i CellsOf(const Aabb& box) const
    {
        static_assert(sizeof box == 4 * sizeof(float));
        const __m128 magic = _mm_set1_ps(ROUNDING_MAGIC);
        __m128 c = _mm_mul_ps(_mm_loadu_ps(&box.lower.x), _mm_set1_ps(m_invCellSize));
        c = LaneMax(_mm_set1_ps(-static_cast<float>(MAX_CELL)), c);
        c = LaneMin(_mm_set1_ps(static_cast<float>(MAX_CELL)), c);
        const __m128 sum = _mm_add_ps(c, magic);
        const __m128 nearest = _mm_sub_ps(sum, magic);
        return _mm_add_epi32(_mm_sub_epi32(_mm_castps_si128(sum), _mm_castps_si128(magic)),
                             _mm_castps_si128(_mm_cmpgt_ps(nearest, c)));
    }
    ZB_STEP_INLINE static CellRange RangeFrom(__m128i cells)
    {
        CellRange range;
        static_assert(sizeof range == sizeof cells);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&range), cells);
        return range;
    }
#endif
    ZB_STEP_INLINE CellRange RangeOf(const Aabb& box) const
    {
#if defined(__SSE2__)
        return RangeFrom(CellsOf(box));
#else
        return {CellCoord(box.lower.x, m_invCellSize), CellCoord(box.lower.y, m_invCellSize),
                CellCoord(box.upper.x, m_invCellSize), CellCoord(box.upper.y, m_invCellSize)};
#endif
    }
    // The cells of box that lie in the grid: its lower corner raised to the grid's first cell and
    // its upper corner lowered to the last (an empty range where they cross).
    ZB_STEP_INLINE CellRange ClampedRangeOf(const Aabb& box) const
    {
#if defined(__SSE2__)
        const __m128i cells = CellsOf(box);
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&m_clampLow));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&m_clampHigh));
        const __m128i above = _mm_cmpgt_epi32(cells, low);
        const __m128i raised = _mm_or_si128(_mm_and_si128(above, cells), _mm_andnot_si128(above, low));
        const __m128i below = _mm_cmplt_epi32(raised, high);
        return RangeFrom(_mm_or_si128(_mm_and_si128(below, raised), _mm_andnot_si128(below, high)));
#else
        CellRange range = RangeOf(box);
        range.x0 = range.x0 > m_clampLow.x0 ? range.x0 : m_clampLow.x0;
        range.y0 = range.y0 > m_clampLow.y0 ? range.y0 : m_clampLow.y0;
        range.x1 = range.x1 < m_clampHigh.x1 ? range.x1 : m_clampHigh.x1;
        range.y1 = range.y1 < m_clampHigh.y1 ? range.y1 : m_clampHigh.y1;
        return range;
#endif
    }
    void GrowToHold(const CellRange& range);
    void AddToCells(std::uint32_t proxy, const CellRange& range);
    void RemoveFromCells(std::uint32_t proxy, const CellRange& range);
    std::vector<std::uint32_t>& Cell(int x, int y);
    // The slot of cell (x, y), which lies inside the grid; worked out in size_t, so a large grid
    // cannot overflow an int product.
    ZB_STEP_INLINE std::size_t CellIndex(int x, int y) const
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
    // The bounds ClampedRangeOf keeps a range in, corner by corner: the first cell as the lower
    // corner's floor, the last as the upper corner's ceiling, the other corners unbounded.
    CellRange m_clampLow{0, 0, INT32_MIN, INT32_MIN};
    CellRange m_clampHigh{INT32_MAX, INT32_MAX, -1, -1};
    std::vector<std::vector<std::uint32_t>> m_cells;
    std::vector<CellRange> m_ranges;    // by proxy
    std::vector<bool> m_inGrid;         // by proxy
    std::vector<Aabb> m_boxes;          // by proxy
    std::vector<std::uint32_t> m_tags;  // by proxy

    // Grows by one with every change to the cells, boxes or tags; kept lists of older versions are
    // made again when next asked for.
    std::uint64_t m_version = 1;
    mutable std::vector<KeptList> m_keptLists;   // by cell and block size
    mutable std::vector<EntryQuad> m_keptQuads;  // of kept lists made at m_keptVersion
    mutable std::uint64_t m_keptVersion = 0;
    mutable std::vector<EntryQuad> m_wideQuads;  // the answer for a range too wide to keep
    // The last range asked about, its cells' numbers as floats, and its answer.
    static constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
    mutable float m_lastCells[4] = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    mutable Entries m_lastAnswer;
};

}  // namespace zb::physics
