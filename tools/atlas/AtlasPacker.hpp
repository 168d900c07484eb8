#pragma once

#include <optional>
#include <vector>

namespace zimbal::atlas {

struct PackSize {
    int width = 0;
    int height = 0;
};

struct PackRect {
    int x = 0;  // left edge, pixels from the left of the atlas
    int y = 0;  // top edge, pixels from the TOP of the atlas
    int width = 0;
    int height = 0;
};

struct PackResult {
    int width = 0;
    int height = 0;
    std::vector<PackRect> rects;  // same order as the sizes given
};

// Places sprites in the smallest power-of-two atlas (at most maxSide square) that holds them
// all, keeping `padding` clear pixels between any two sprites and between a sprite and the
// atlas edge, so that linear filtering of one sprite never picks up its neighbour.
class AtlasPacker {
public:
    static constexpr int DEFAULT_PADDING = 2;

    static std::optional<PackResult> Pack(const std::vector<PackSize>& sizes, int maxSide,
                                          int padding = DEFAULT_PADDING);
};

}  // namespace zimbal::atlas
