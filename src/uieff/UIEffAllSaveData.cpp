#include "src/uieff/UIEffAllSaveData.hpp"

std::unique_ptr<UIEffAllSaveData> UIEffAllSaveData::instance;

UIEffAllSaveData* UIEffAllSaveData::Get()
{
    if (!instance) instance = std::make_unique<UIEffAllSaveData>();
    return instance.get();
}

void UIEffAllSaveData::Copy(const std::vector<std::shared_ptr<UIEffSaveList>>& list)
{
    // list may be this record's own list: take a copy of the pointers before emptying.
    std::vector<std::shared_ptr<UIEffSaveList>> items = list;
    _Save_list.clear();
    for (auto& item : items) _Save_list.push_back(std::move(item));
}
