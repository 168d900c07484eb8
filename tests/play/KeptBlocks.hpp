#pragma once
// A block of a kept game's field, for tests that start from a save: at (x, fieldY) on the field,
// unhit, with `count` hits to go.
#include "src/data/SaveData.hpp"

inline SaveRecords::BlockInfo At(float x, float fieldY, int count, BLOCK_TYPE type = BLOCK_TYPE::NORMAL)
{
    SaveRecords::BlockInfo b;
    b.x = x;
    b.y = fieldY;
    b.count = count;
    b.maxCount = count;
    b.blockType = type;
    return b;
}
