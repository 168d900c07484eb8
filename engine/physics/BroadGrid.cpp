#include "engine/physics/BroadGrid.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

namespace zb::physics {

namespace {

// A box's four floats as their bit patterns (the web build's standard library has no
// std::bit_cast).
std::array<std::uint32_t, 4> BitsOf(const Aabb& box)
{
    static_assert(sizeof box == 4 * sizeof(std::uint32_t));
    std::array<std::uint32_t, 4> bits{};
    std::memcpy(bits.data(), &box, sizeof box);
    return bits;
}

// Cells added around the shapes when the grid grows, so that a row of blocks sliding down one
// cell does not rebuild the grid every turn.
constexpr int GROW_MARGIN = 4;

}  // namespace

BroadGrid::BroadGrid(float cellSize)
    : m_cellSize(cellSize > 0.0f && std::isfinite(cellSize) ? cellSize : 100.0f), m_invCellSize(1.0f / m_cellSize)
{
    assert(cellSize > 0.0f);
}

std::vector<std::uint32_t>& BroadGrid::Cell(int x, int y) { return m_cells[CellIndex(x, y)]; }

void BroadGrid::GrowToHold(const CellRange& range)
{
    if (m_width > 0 && range.x0 >= m_originX && range.y0 >= m_originY && range.x1 < m_originX + m_width &&
        range.y1 < m_originY + m_height) {
        return;
    }
    int x0 = range.x0 - GROW_MARGIN;
    int y0 = range.y0 - GROW_MARGIN;
    int x1 = range.x1 + GROW_MARGIN;
    int y1 = range.y1 + GROW_MARGIN;
    if (m_width > 0) {
        x0 = std::min(x0, m_originX);
        y0 = std::min(y0, m_originY);
        x1 = std::max(x1, m_originX + m_width - 1);
        y1 = std::max(y1, m_originY + m_height - 1);
    }
    m_originX = x0;
    m_originY = y0;
    m_width = x1 - x0 + 1;
    m_height = y1 - y0 + 1;
    m_clampLow = {m_originX, m_originY, INT32_MIN, INT32_MIN};
    m_clampHigh = {INT32_MAX, INT32_MAX, m_originX + m_width - 1, m_originY + m_height - 1};
    m_cells.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), {});
    m_keptLists.assign(m_cells.size() * (KEPT_SPAN * KEPT_SPAN), {});
    Changed();
    for (std::uint32_t proxy = 0; proxy < m_ranges.size(); ++proxy) {
        if (m_inGrid[proxy]) {
            AddToCells(proxy, m_ranges[proxy]);
        }
    }
}

void BroadGrid::AddToCells(std::uint32_t proxy, const CellRange& range)
{
    Changed();
    for (int y = range.y0; y <= range.y1; ++y) {
        for (int x = range.x0; x <= range.x1; ++x) {
            Cell(x, y).push_back(proxy);
        }
    }
}

void BroadGrid::RemoveFromCells(std::uint32_t proxy, const CellRange& range)
{
    Changed();
    for (int y = range.y0; y <= range.y1; ++y) {
        for (int x = range.x0; x <= range.x1; ++x) {
            // Order within a cell is kept, so that the shapes are always tested in the same order.
            auto& cell = Cell(x, y);
            const auto it = std::find(cell.begin(), cell.end(), proxy);
            if (it != cell.end()) {
                cell.erase(it);
            }
        }
    }
}

void BroadGrid::Insert(std::uint32_t proxy, const Aabb& box, std::uint32_t tag)
{
    if (proxy >= m_ranges.size()) {
        m_ranges.resize(proxy + 1);
        m_inGrid.resize(proxy + 1, false);
        m_boxes.resize(proxy + 1);
        m_tags.resize(proxy + 1, 0);
    }
    assert(!m_inGrid[proxy]);
    if (m_inGrid[proxy]) {
        return;
    }
    m_boxes[proxy] = box;
    m_tags[proxy] = tag;
    const CellRange range = RangeOf(box);
    GrowToHold(range);
    m_ranges[proxy] = range;
    m_inGrid[proxy] = true;
    AddToCells(proxy, range);
}

void BroadGrid::Remove(std::uint32_t proxy)
{
    if (!Contains(proxy)) {
        return;
    }
    RemoveFromCells(proxy, m_ranges[proxy]);
    m_inGrid[proxy] = false;
}

void BroadGrid::Move(std::uint32_t proxy, const Aabb& box, std::uint32_t tag)
{
    if (!Contains(proxy)) {
        Insert(proxy, box, tag);
        return;
    }
    // A shape set again where it stood (game code passing every transform each frame) leaves the
    // kept lists as they are. The boxes are compared bit for bit: a zero that changed sign is a
    // change to what the lists hold.
    Aabb& kept = m_boxes[proxy];
    if (BitsOf(kept) != BitsOf(box) || m_tags[proxy] != tag) {
        kept = box;
        m_tags[proxy] = tag;
        Changed();
    }
    const CellRange range = RangeOf(box);
    const CellRange& old = m_ranges[proxy];
    if (range.x0 == old.x0 && range.y0 == old.y0 && range.x1 == old.x1 && range.y1 == old.y1) {
        return;
    }
    RemoveFromCells(proxy, old);
    m_inGrid[proxy] = false;
    GrowToHold(range);
    m_ranges[proxy] = range;
    m_inGrid[proxy] = true;
    AddToCells(proxy, range);
}

std::size_t BroadGrid::AppendQuads(const CellRange& range, std::vector<EntryQuad>& quads) const
{
    // Lanes no proxy fills keep boxes that no comparison passes.
    constexpr float NAN_ = std::numeric_limits<float>::quiet_NaN();
    constexpr EntryQuad EMPTY{
        {NAN_, NAN_, NAN_, NAN_}, {NAN_, NAN_, NAN_, NAN_}, {NAN_, NAN_, NAN_, NAN_}, {NAN_, NAN_, NAN_, NAN_}, {}, {}};
    std::size_t count = 0;
    ForEachFirstMeeting(range, [&](std::uint32_t proxy) {
        const std::size_t lane = count % 4;
        if (lane == 0) {
            quads.push_back(EMPTY);
        }
        EntryQuad& quad = quads.back();
        const Aabb& box = m_boxes[proxy];
        quad.lowerX[lane] = box.lower.x;
        quad.lowerY[lane] = box.lower.y;
        quad.upperX[lane] = box.upper.x;
        quad.upperY[lane] = box.upper.y;
        quad.tag[lane] = m_tags[proxy];
        quad.proxy[lane] = proxy;
        ++count;
    });
    return count;
}

BroadGrid::Entries BroadGrid::QueryOnceSlowly(const CellRange& range) const
{
    if (m_width == 0 || range.x1 < range.x0 || range.y1 < range.y0) {
        return {};
    }
    const unsigned w = static_cast<unsigned>(range.x1 - range.x0);
    const unsigned h = static_cast<unsigned>(range.y1 - range.y0);
    if (w >= KEPT_SPAN || h >= KEPT_SPAN) {
        m_wideQuads.clear();
        const std::size_t count = AppendQuads(range, m_wideQuads);
        return {m_wideQuads, count};
    }
    // A list made at an older version: all of them are stale, so their entries go.
    if (m_keptVersion != m_version) {
        m_keptQuads.clear();
        m_keptVersion = m_version;
    }
    KeptList& list = m_keptLists[KeptSlot(range, w, h)];
    list.version = m_version;
    list.first = static_cast<std::uint32_t>(m_keptQuads.size());
    list.count = static_cast<std::uint32_t>(AppendQuads(range, m_keptQuads));
    return {{m_keptQuads.data() + list.first, m_keptQuads.size() - list.first}, list.count};
}

bool BroadGrid::Contains(std::uint32_t proxy) const { return proxy < m_inGrid.size() && m_inGrid[proxy]; }

Aabb BroadGrid::Bounds() const
{
    if (m_width == 0) {
        return {};
    }
    return {
        {static_cast<float>(m_originX) * m_cellSize, static_cast<float>(m_originY) * m_cellSize},
        {static_cast<float>(m_originX + m_width) * m_cellSize, static_cast<float>(m_originY + m_height) * m_cellSize}};
}

}  // namespace zb::physics
