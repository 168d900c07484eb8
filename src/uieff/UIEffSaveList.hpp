#pragma once
// One effect sequence: its name (sequences start by name) and its object entries.
#include <string>
#include <vector>

#include "src/uieff/EffListData.hpp"

class UIEffSaveList {
public:
    std::vector<EffListData> eff_list;
    std::string name;
};
