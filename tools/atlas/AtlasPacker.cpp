/*
 * Finds an atlas size and a place for each sprite by trying candidate sizes from the smallest area
 * up and returning the first in which stb_rect_pack fits them all. Padding is handled by enlarging
 * each rectangle and shrinking the area, so the library itself knows nothing of it. The result is
 * empty when a size is not positive or no candidate is large enough.
 */
#include "AtlasPacker.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

namespace zimbal::atlas {

namespace {

// Candidate atlas sizes from small to large: squares and 2:1 shapes of powers of two.
std::vector<std::pair<int, int>> CandidateSizes(int maxSide)
{
    std::vector<std::pair<int, int>> sizes;
    for (int w = 16; w <= maxSide; w *= 2) {
        for (int h = w / 2; h <= w * 2 && h <= maxSide; h *= 2) {
            if (h >= 16) {
                sizes.emplace_back(w, h);
            }
        }
    }
    // Equal areas put the wider shape first. For maxSide 32 the order is 16x16, 32x16, 16x32,
    // 32x32.
    std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        long long areaA = static_cast<long long>(a.first) * a.second;
        long long areaB = static_cast<long long>(b.first) * b.second;
        return areaA != areaB ? areaA < areaB : a.first > b.first;
    });
    return sizes;
}

}  // namespace

std::optional<PackResult> AtlasPacker::Pack(const std::vector<PackSize>& sizes, int maxSide, int padding)
{
    assert(padding >= 0);
    if (padding < 0 || maxSide <= padding) {
        return std::nullopt;
    }
    long long totalArea = 0;
    for (const PackSize& size : sizes) {
        if (size.width <= 0 || size.height <= 0) {
            return std::nullopt;
        }
        totalArea += static_cast<long long>(size.width + padding) * (size.height + padding);
    }
    for (auto [width, height] : CandidateSizes(maxSide)) {
        // A cheap test that skips sizes which cannot work. Ten 30x30 sprites with padding 2 need
        // 10 * 32 * 32 = 10240 pixels, so 128x64 (8192) is skipped and 128x128 (16384) is tried.
        if (static_cast<long long>(width) * height < totalArea) {
            continue;
        }
        // Each sprite claims its own size plus the padding on its right and bottom; the
        // padding on the atlas' left and top edges is kept out of the packing area.
        int areaW = width - padding;
        int areaH = height - padding;
        std::vector<stbrp_rect> rects(sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i) {
            rects[i].id = static_cast<int>(i);
            rects[i].w = sizes[i].width + padding;
            rects[i].h = sizes[i].height + padding;
        }
        // One node per column of the area, the number with which stb_rect_pack need not round
        // widths. The context points into this array, so it must outlive the packing call.
        std::vector<stbrp_node> nodes(static_cast<size_t>(areaW));
        stbrp_context context;
        stbrp_init_target(&context, areaW, areaH, nodes.data(), areaW);
        if (!rects.empty() && !stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) {
            continue;
        }
        PackResult result;
        result.width = width;
        result.height = height;
        result.rects.resize(sizes.size());
        // The id leads back to the caller's index. Adding the padding moves a rectangle at 0,0 to
        // 2,2; a 10 wide sprite there covers columns 2 to 11, and its right neighbour starts at 14
        // at the earliest, leaving 12 and 13 clear.
        for (const stbrp_rect& rect : rects) {
            result.rects[static_cast<size_t>(rect.id)] = {rect.x + padding, rect.y + padding,
                                                          sizes[static_cast<size_t>(rect.id)].width,
                                                          sizes[static_cast<size_t>(rect.id)].height};
        }
        return result;
    }
    return std::nullopt;
}

}  // namespace zimbal::atlas
