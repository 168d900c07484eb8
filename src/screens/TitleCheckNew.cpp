/*
 * Watches for the title going from hidden to shown, starts a short countdown then, and refreshes
 * the badges when it ends.
 */
#include "src/screens/TitleCheckNew.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "src/screens/GameMode.hpp"

void TitleCheckNew::Update()
{
    GameMode* mode = GameMode::Instance();
    zb::GameObject* title = mode ? mode->m_mode[GameMode::TITLE].get() : nullptr;
    const bool titleShown = title && title->activeInHierarchy();
    if (titleShown && !m_titleWasShown) SetCheckButton();
    m_titleWasShown = titleShown;

    // A spent timer stays at or below zero, so each request gives one refresh.
    if (m_time <= 0) return;
    m_time -= zb::Time::deltaTime();
    if (m_time <= 0)
        if (mode) mode->CheckNewButton();
}
