#include "src/screens/TitleCheckNew.hpp"

#include "engine/core/Time.hpp"
#include "src/screens/GameMode.hpp"

void TitleCheckNew::Update()
{
    if (m_time <= 0) return;
    m_time -= zb::Time::deltaTime();
    if (m_time <= 0)
        if (GameMode* mode = GameMode::Instance()) mode->CheckNewButton();
}
