// The screens other than the play field, the pause menu on the play screen, and the screen
// switcher with its badge timer on the managers object. Only the title is shown at start; the
// switcher opens the game panel before the first frame when a saved game waits.
#include "scene/SceneContext.hpp"
#include "scene/panels/PanelBuild.hpp"
#include "src/screens/GameMode.hpp"
#include "src/screens/KeyboardControls.hpp"
#include "src/screens/TitleCheckNew.hpp"

void BuildPanels(SceneContext& ctx)
{
    auto* mode = ctx.managers->AddComponent<GameMode>();
    ctx.managers->AddComponent<TitleCheckNew>();
    for (size_t i = 0; i < ctx.panels.size(); ++i) mode->m_mode[i] = ctx.panels[i];

    panels::BuildTitlePanel(ctx, *mode);
    panels::BuildGameEndPanel(ctx, *mode);
    panels::BuildBallShopPanel(ctx);
    panels::BuildGachaPanel(ctx);
    panels::BuildBgShopPanel(ctx);
    panels::BuildPauseMenu(ctx);

    // Escape presses the first back button shown, overlays before the screens under them.
    auto* keys = ctx.managers->AddComponent<KeyboardControls>();
    keys->m_title = ctx.panels[GameMode::TITLE];
    keys->m_game = ctx.panels[GameMode::GAME];
    keys->m_quitHint = ctx.panels[GameMode::TITLE]->FindChild("QuitHint");
    for (const char* path : {"BackButton"}) {
        for (int screen : {GameMode::GACHA, GameMode::BALL_CHANGE, GameMode::BG_CHANGE})
            if (zb::GameObject* back = ctx.panels[static_cast<size_t>(screen)]->FindChild(path))
                keys->m_backButtons.push_back(back);
    }
    if (zb::GameObject* title = ctx.panels[GameMode::GAME_END]->FindChild("TitleButton"))
        keys->m_backButtons.push_back(title);

    for (size_t i = 0; i < ctx.panels.size(); ++i)
        if (ctx.panels[i]) ctx.panels[i]->SetActive(i == GameMode::TITLE);
}
