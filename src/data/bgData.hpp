#pragma once
// The background table ("data/bg"): row r describes background item r - 1; row 0 is never shown.
#include "src/data/QVDataUtil.hpp"

namespace ItemTables {
struct bg : ItemRecord {
    bg Clone() const { return *this; }
};
}  // namespace ItemTables

class bgData : public QVDataUtil<ItemTables::bg> {
public:
    using bg = ItemTables::bg;
};
