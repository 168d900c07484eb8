// The play screen's system menu: the pause button in the top corner and the menu it opens, with
// the sound, vibration and field switches, resume and the way back to the title (and, in a
// phone's browser, the full screen switch). The open menu covers the whole screen so that no
// touch reaches the field or its buttons underneath.
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "scene/SceneContext.hpp"
#include "scene/panels/PanelBuild.hpp"
#include "src/screens/GameMode.hpp"
#include "src/screens/GameSystemMenu.hpp"
#include "src/uieff/UIEffPlayOnShow.hpp"

namespace panels {

namespace {
constexpr float SWITCH_SPACING = 170;  // between the switches' centres, in a row
}  // namespace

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

    zb::GameObject* card = Node("Card", open, {0, 20});
    SpriteNode("Frame", card, {0, 0}, "panel", 560, 800, DEPTH_CARD, zb::Color::White(), true);
    Ribbon(card, {0, 400}, "PAUSED", Rgb(47, 140, 255), 380, DEPTH_CONTENT);  // over the card's top edge

    // The switches, two rows of three: sound and touch, then how the field is shown (full screen
    // only where the platform offers it). Each says its state in words under its caption.
    auto addSwitch = [&](const char* name, zb::Vector2 at, const char* icon, const char* caption, const char* op) {
        zb::GameObject* button = RoundButton(name, card, at, "round_button", icon, "", menu, op);
        zb::Label* label = LabelNode("Caption", button, {0, -74}, caption, 24, DEPTH_BUTTON_TEXT, INK);
        label->SetOverflow(zb::Label::Overflow::ShrinkContent);
        label->SetDimensions(SWITCH_SPACING - 12, 30);
        LabelNode("State", button, {0, -102}, "ON", 24, DEPTH_BUTTON_TEXT, INK);
        return button->FindChild("Icon")->GetComponent<zb::Sprite>();
    };
    menu->m_sound = addSwitch("SoundButton", {-SWITCH_SPACING, 260}, "sound_icon1", "EFFECTS", "OnButtonSound");
    menu->m_soundBG = addSwitch("MusicButton", {0, 260}, "sound_icon", "MUSIC", "OnButtonSoundBG");
    menu->m_vibration =
        addSwitch("VibrationButton", {SWITCH_SPACING, 260}, "heart_icon", "VIBRATION", "OnButtonVibration");
    menu->m_aimGuide = addSwitch("AimGuideButton", {-SWITCH_SPACING, 80}, "aim_icon", "AIM GUIDE", "OnButtonAimGuide");
    menu->m_colourBlind =
        addSwitch("ColourBlindButton", {0, 80}, "colour_off_icon", "COLOUR-BLIND", "OnButtonColourBlind");

    PushButton("ResumeButton", card, {0, -130}, 400, 124, "button_green", "RESUME", "play_icon", menu,
               "OnButtonRelease");
    PushButton("TitleButton", card, {0, -275}, 400, 124, "button_red", "TITLE", "home_icon", menu, "OnButtonTitle");
    // Full screen, on a phone's browser only: the free place of the second row.
    menu->m_fullScreen =
        addSwitch("FullScreenButton", {SWITCH_SPACING, 80}, "fullscreen_off_icon", "FULL SCREEN", "OnButtonFullScreen");
    zb::GameObject* full = card->FindChild("FullScreenButton");
    menu->m_fullScreenButton = full;
    full->SetActive(false);
    open->AddComponent<UIEffPlayOnShow>()->m_effName = "PauseOpen";
    open->SetActive(false);
}

}  // namespace panels
