// The screens other than the play field, the pause menu on the play screen, and the screen
// switcher with its badge timer on the managers object. Only the title is shown at start; the
// switcher opens the game panel before the first frame when a saved game waits.
#include "scene/SceneContext.hpp"
#include "scene/panels/PanelBuild.hpp"
#include "src/screens/GameMode.hpp"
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

    for (size_t i = 0; i < ctx.panels.size(); ++i)
        if (ctx.panels[i]) ctx.panels[i]->SetActive(i == GameMode::TITLE);
}
