#pragma once
// The kinds of field block. The member names are also the text the save file stores for a block,
// so they must never be renamed; the values are the ones the block code indexes its tables with.
#include <cstdint>
#include <optional>
#include <string_view>

enum class BLOCK_TYPE : int32_t {
    NORMAL = 0,
    ADD = 1,
    TURN = 2,
    COIN = 3,
    BOMB = 4,
};

inline constexpr int BLOCK_TYPE_COUNT = 5;
static_assert(static_cast<int>(BLOCK_TYPE::BOMB) + 1 == BLOCK_TYPE_COUNT, "BLOCK_TYPE_COUNT counts every kind");

// "NORMAL", "ADD", ...; an out-of-range value (never made by the game) gives "".
constexpr std::string_view BlockTypeName(BLOCK_TYPE type)
{
    switch (type) {
        case BLOCK_TYPE::NORMAL:
            return "NORMAL";
        case BLOCK_TYPE::ADD:
            return "ADD";
        case BLOCK_TYPE::TURN:
            return "TURN";
        case BLOCK_TYPE::COIN:
            return "COIN";
        case BLOCK_TYPE::BOMB:
            return "BOMB";
    }
    return "";
}

// Exact, case-sensitive member name; anything else is not a block kind.
constexpr std::optional<BLOCK_TYPE> BlockTypeFromName(std::string_view name)
{
    for (int i = 0; i < BLOCK_TYPE_COUNT; ++i) {
        auto type = static_cast<BLOCK_TYPE>(i);
        if (BlockTypeName(type) == name) return type;
    }
    return std::nullopt;
}
