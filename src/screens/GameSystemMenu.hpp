#pragma once
// The play screen's system menu: the pause button opens a panel and stops game time two frames
// later (so the panel is drawn before the world freezes); the panel holds the effects and music
// switches, the vibration, aim guide and colour-blind switches (each saying ON or OFF), resume (back to the speed that ran before) and the way back to the title.
//   closed -> pause -> open, stopping (2, 1) -> open, stopped -> resume -> closed, speed restored
//                                                              -> title  -> closed, speed 1, title
// The game put away in play (the page hidden, the window minimised) comes back to the open menu,
// as a phone game does after an interruption, never to a volley already running.
#include <cstdint>
#include <functional>

#include "engine/core/GameObject.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/core/Ref.hpp"
#include "src/framework/Singleton.hpp"

namespace zb {
class Sprite;
}

class GameSystemMenu : public Singleton<GameSystemMenu> {
    ZB_COMPONENT(GameSystemMenu)
public:
    zb::Ref<zb::GameObject> m_open;              // the open menu panel
    zb::Ref<zb::GameObject> m_close;             // the pause button
    zb::Ref<zb::Sprite> m_sound;                 // effects switch icon
    zb::Ref<zb::Sprite> m_soundBG;               // music switch icon
    zb::Ref<zb::Sprite> m_aimGuide;              // aim guide switch icon
    zb::Ref<zb::Sprite> m_colourBlind;           // colour-blind colours switch icon
    zb::Ref<zb::GameObject> m_fullScreenButton;  // shown only where fullScreen is set
    zb::Ref<zb::Sprite> m_fullScreen;            // its icon
    zb::Ref<zb::Sprite> m_vibration;             // vibration switch icon (a device without one ignores it)
    bool m_isPause = false;                      // the menu is open; the game controller ignores aiming
    int32_t m_pauseTime = 0;                     // frames left before game time stops; 0: no stop pending

    void OnButtonPause();
    void OnButtonRelease();
    void OnButtonSound();
    void OnButtonSoundBG();
    void OnButtonAimGuide();
    void OnButtonColourBlind();
    void OnButtonVibration();
    // The words under a switch's caption, and how its icon looks, for each state.
    static constexpr const char* STATE_ON = "ON";
    static constexpr const char* STATE_OFF = "OFF";
    void OnButtonFullScreen();
    // Puts the game in full screen or takes it out; set by a platform that can (a phone's
    // browser), which then has the switch.
    static std::function<void(bool)> fullScreen;
    void OnButtonTitle();

    void OnEnable() override;
    void OnApplicationPause(bool paused) override;
    void Update() override;
    void VisitRefs(const zb::RefVisitor& v) override;
    const zb::OperationTable& Operations() const override;

    // The pause button's tint while the game-over panel's dimmer covers the field: it cannot be
    // used then, so it is dimmed with the rest instead of standing out above the dimming.
    static constexpr zb::Color PAUSE_DIMMED = {0.33f, 0.34f, 0.38f, 1};

private:
    void OpenMenu();
    void CloseMenu();
    void DimPauseButton(bool dimmed);
    bool m_pauseDimmed = false;
};
