#include "src/screens/ScreenSwitch.hpp"

#include "src/screens/GameMode.hpp"
#include "src/screens/TitleCheckNew.hpp"

void ScreenSwitch::ShowOnly(int32_t screen)
{
    if (GameMode* mode = GameMode::Instance()) {
        mode->AllClose();
        mode->Show(static_cast<GameMode::SCENEMODE>(screen));
    }
}

void ScreenSwitch::LeaveShopToTitle(std::vector<int32_t>* newMarks)
{
    ShowOnly(GameMode::TITLE);
    if (newMarks && GameMode::CheckNew(newMarks)) GameMode::ClearNewData(*newMarks);
    if (TitleCheckNew* check = TitleCheckNew::Instance()) check->SetCheckButton();
}
