#include "src/screens/ItemRows.hpp"

#include "engine/core/Math.hpp"
#include "src/data/ItemRecord.hpp"
#include "src/data/TableManager.hpp"

const ItemRecord* ItemRows::BallRow(int item)
{
    TableManager* tables = TableManager::Get();
    return tables ? tables->m_ballData.GetData(zb::AddSaturated(item, 1)) : nullptr;
}

const ItemRecord* ItemRows::BgRow(int item)
{
    TableManager* tables = TableManager::Get();
    return tables ? tables->m_bgData.GetData(zb::AddSaturated(item, 1)) : nullptr;
}

std::string ItemRows::PictureOf(const ItemRecord* row) { return row ? row->resPath_str() : std::string(); }

std::string ItemRows::NameOf(const ItemRecord* row) { return row ? row->name_str() : std::string(); }
