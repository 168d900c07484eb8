#pragma once
// The ball skin table ("data/ball"): row r describes ball skin item r - 1; row 0 is never shown.
#include "src/data/QVDataUtil.hpp"

namespace ItemTables {
struct ball : ItemRecord {
    ball Clone() const { return *this; }
};
}  // namespace ItemTables

class ballData : public QVDataUtil<ItemTables::ball> {
public:
    using ball = ItemTables::ball;
};
