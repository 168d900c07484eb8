/*
 * Asks the manager for the named sequence on enable, or once in Update if the shared root was
 * still empty.
 */
#include "src/uieff/UIEffPlayOnShow.hpp"

#include "src/uieff/UIEffAllSaveData.hpp"
#include "src/uieff/UIEffPlayerManager.hpp"

void UIEffPlayOnShow::OnEnable()
{
    m_pending = UIEffAllSaveData::Get()->_Save_list.empty();
    if (!m_pending) UIEffPlayerManager::Get()->play(m_effName);
}

void UIEffPlayOnShow::Update()
{
    if (!m_pending) return;
    m_pending = false;
    UIEffPlayerManager::Get()->play(m_effName);
}
