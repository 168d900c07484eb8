#pragma once
// The item tables' rows as the shops and the draw show them: item i of either list is row i + 1.
// A missing row (or a table not loaded) gives nullptr, and an empty picture and name.
#include <string>

struct ItemRecord;

class ItemRows {
public:
    static const ItemRecord* BallRow(int item);
    static const ItemRecord* BgRow(int item);
    static std::string PictureOf(const ItemRecord* row);
    static std::string NameOf(const ItemRecord* row);
};
