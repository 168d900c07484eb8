#include "src/screens/ScreenHooks.hpp"

#include "src/game/InGame.hpp"
#include "src/screens/GameEndInfo.hpp"
#include "src/screens/GameMode.hpp"
#include "src/screens/GameSystemMenu.hpp"
#include "src/screens/ScreenSwitch.hpp"

void ScreenHooks::Install()
{
    // Static, because both interfaces are given its address and it must outlive this call.
    static ScreenHooks hooks;
    PlayScreens::Install(&hooks);
    AdRewards::Install(&hooks);
}

bool ScreenHooks::IsPaused() const
{
    GameSystemMenu* menu = GameSystemMenu::Instance();
    return menu && menu->m_isPause;
}

void ScreenHooks::ShowGameEnd() { ScreenSwitch::ShowOnly(GameMode::GAME_END); }

void ScreenHooks::ShowTitle() { ScreenSwitch::ShowOnly(GameMode::TITLE); }

void ScreenHooks::ContinueGame()
{
    if (InGame* game = InGame::Instance()) game->SetOneMore();
}

void ScreenHooks::SpendCoinButton()
{
    if (GameEndInfo* end = GameEndInfo::Instance()) end->UseAd();
}
