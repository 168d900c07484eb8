// The screens other than the play field, the pause menu on the play screen, and the screen
// switcher with its badge timer on the managers object. Only the title is shown at start; the
// switcher opens the game panel before the first frame when a saved game waits.
#include "engine/ui/Panel.hpp"
#include "scene/SceneContext.hpp"
#include "scene/panels/PanelBuild.hpp"
#include "src/screens/GameMode.hpp"
#include "src/screens/KeyboardControls.hpp"
#include "src/screens/TitleCheckNew.hpp"

namespace {
constexpr int KEY_FOCUS_DEPTH = 90;  // above the pause menu (60) and every screen
}  // namespace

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

    // What the arrows move through on each screen, topmost first, in the order the buttons stand
    // (top to bottom, left to right), with the button Enter presses when the screen comes up.
    auto focus = [&](zb::GameObject* screen, const std::vector<const char*>& buttons, size_t first,
                     const char* turners = nullptr) {
        if (!screen) return;
        KeyboardControls::FocusList list;
        list.screen = screen;
        for (const char* path : buttons)
            if (zb::GameObject* button = screen->FindChild(path)) list.buttons.push_back(button);
        if (turners) {
            list.turnLeft = screen->FindChild(std::string(turners) + "/Left");
            list.turnRight = screen->FindChild(std::string(turners) + "/Right");
        }
        list.first = first;
        keys->m_focus.push_back(std::move(list));
    };
    zb::GameObject* game = ctx.panels[GameMode::GAME];
    focus(game->FindChild("SystemMenu/Menu"),
          {"Card/SoundButton", "Card/MusicButton", "Card/AimGuideButton", "Card/ColourBlindButton",
           "Card/VibrationButton", "Card/ResumeButton", "Card/TitleButton", "Card/FullScreenButton"},
          5);
    focus(game->FindChild("GameOver"), {"OneMoreButton", "EndButton"}, 0);
    focus(ctx.panels[GameMode::TITLE],
          {"PlayButton", "BallShopButton", "BgShopButton", "LeaderboardButton", "ShareButton"}, 0);
    focus(ctx.panels[GameMode::GAME_END],
          {"Card/WatchBestButton", "CoinAdButton", "GachaButton", "BgShopButton", "TitleButton", "PlayButton"}, 5);
    focus(ctx.panels[GameMode::BALL_CHANGE], {"BackButton", "SelectButton", "DrawButton"}, 1, "Arrows");
    focus(ctx.panels[GameMode::GACHA], {"BackButton", "DrawButton", "DoneButton"}, 1);
    focus(ctx.panels[GameMode::BG_CHANGE], {"BackButton", "SelectButton", "BuyButton"}, 1, "Arrows");

    // The focus ring: a gold rim drawn over every panel (under the platform's overlays).
    zb::GameObject* ring = panels::Node("KeyFocus", ctx.uiRoot);
    ring->AddComponent<zb::Panel>()->SetDepth(KEY_FOCUS_DEPTH);
    panels::AddSprite(ring, "tile_frame_select", 100, 100, 0, panels::GOLD, true);
    ring->SetActive(false);
    keys->m_ring = ring;

    for (size_t i = 0; i < ctx.panels.size(); ++i)
        if (ctx.panels[i]) ctx.panels[i]->SetActive(i == GameMode::TITLE);
}
