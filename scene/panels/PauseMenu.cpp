// The play screen's system menu: the pause button in the top corner and the menu it opens, with
// the effects and music switches, resume and the way back to the title. The open menu covers
// the whole screen so that no touch reaches the field or its buttons underneath.
#include "engine/ui/Button.hpp"
#include "engine/ui/Panel.hpp"
#include "scene/SceneContext.hpp"
#include "scene/panels/PanelBuild.hpp"
#include "src/screens/GameMode.hpp"
#include "src/screens/GameSystemMenu.hpp"
#include "src/uieff/UIEffPlayOnShow.hpp"

namespace panels {

void BuildPauseMenu(SceneContext& ctx)
{
    zb::GameObject* game = ctx.panels[GameMode::GAME];
    zb::GameObject* root = Node("SystemMenu", game);
    root->AddComponent<zb::Panel>()->SetDepth(60);  // above the field and its overlays
    auto* menu = root->AddComponent<GameSystemMenu>();

    menu->m_close =
        RoundButton("PauseButton", root, {-290, -575}, "round_button_dark", "pause_icon", "", menu, "OnButtonPause");

    zb::GameObject* open = Node("Menu", root);
    menu->m_open = open;
    zb::Sprite* shade = Backdrop("Shade", open, Rgb(0, 0, 0, 150), DEPTH_BACKDROP);
    shade->gameObject().AddComponent<zb::Button>();  // takes every touch outside the menu's own buttons

    zb::GameObject* card = Node("Card", open, {0, 40});
    SpriteNode("Frame", card, {0, 0}, "panel", 540, 660, DEPTH_CARD, zb::Color::White(), true);
    Ribbon(card, {0, 330}, "PAUSED", Rgb(47, 140, 255), 380, DEPTH_CONTENT);  // over the card's top edge

    zb::GameObject* effects =
        RoundButton("SoundButton", card, {-120, 150}, "round_button", "sound_icon1", "", menu, "OnButtonSound");
    LabelNode("Caption", effects, {0, -84}, "EFFECTS", 26, DEPTH_BUTTON_TEXT, INK);
    menu->m_sound = effects->FindChild("Icon")->GetComponent<zb::Sprite>();
    zb::GameObject* music =
        RoundButton("MusicButton", card, {120, 150}, "round_button", "sound_icon", "", menu, "OnButtonSoundBG");
    LabelNode("Caption", music, {0, -84}, "MUSIC", 26, DEPTH_BUTTON_TEXT, INK);
    menu->m_soundBG = music->FindChild("Icon")->GetComponent<zb::Sprite>();

    PushButton("ResumeButton", card, {0, -60}, 400, 124, "button_green", "RESUME", "play_icon", menu,
               "OnButtonRelease");
    PushButton("TitleButton", card, {0, -205}, 400, 124, "button_red", "TITLE", "home_icon", menu, "OnButtonTitle");
    open->AddComponent<UIEffPlayOnShow>()->m_effName = "PauseOpen";
    open->SetActive(false);
}

}  // namespace panels
