/*
 * Publishes one component through a static pointer and fills its two item tables as it awakes. The
 * pointer is set before the tables are read, and a new engine starts with it null.
 */
#include "src/data/TableManager.hpp"

#include "engine/core/OperationTable.hpp"

#include "engine/core/Engine.hpp"

TableManager* TableManager::instance = nullptr;

namespace {
const bool g_resetForNewRun = (zb::Engine::OnNewEngine([] { TableManager::instance = nullptr; }), true);
}

void TableManager::InitTable()
{
    m_ballData.MakeTableDB(BALL_TABLE);
    m_bgData.MakeTableDB(BG_TABLE);
}

void TableManager::Awake()
{
    (void)g_resetForNewRun;
    instance = this;
    InitTable();
}

void TableManager::OnDestroy()
{
    // If a later manager has taken the pointer over, destroying this one leaves it alone.
    if (instance == this) instance = nullptr;
}

const zb::OperationTable& TableManager::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<TableManager>({
        {"InitTable", &TableManager::InitTable},
    });
    return table;
}
