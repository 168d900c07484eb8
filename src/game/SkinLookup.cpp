/*
 * Turns the selection stored in the save into a sprite path from the item tables. Selections count
 * from 0 and the rows looked up from 1, so both sprite lookups add one.
 */
#include "src/game/SkinLookup.hpp"

#include "engine/core/Math.hpp"
#include "src/data/SaveData.hpp"
#include "src/data/TableManager.hpp"

int SkinLookup::SelectedBallIndex()
{
    SaveData* save = SaveData::Instance();
    if (!save) return 0;
    if (save->save.user.selectIndex < 0) save->save.user.selectIndex = 0;
    return save->save.user.selectIndex;
}

std::string SkinLookup::SelectedBallSprite()
{
    // Called before the table check, so a negative selection is corrected even when there are no
    // tables.
    const int item = SelectedBallIndex();
    const TableManager* tables = TableManager::instance;
    if (!tables) return {};
    // Selection 0 reads row 1. The saturating add keeps the largest int from overflowing.
    const auto* row = tables->m_ballData.GetData(zb::AddSaturated(item, 1));
    return row ? row->resPath_str() : std::string{};
}

std::string SkinLookup::SelectedBgSprite()
{
    SaveData* save = SaveData::Instance();
    if (!save) return {};
    if (save->save.user.bgSelectIndex < 0) save->save.user.bgSelectIndex = 0;
    const TableManager* tables = TableManager::instance;
    if (!tables) return {};
    const auto* row = tables->m_bgData.GetData(zb::AddSaturated(save->save.user.bgSelectIndex, 1));
    return row ? row->resPath_str() : std::string{};
}
