#pragma once
// Desktop keys, so that every screen can be played without the mouse. In play: Left/Right (or
// A/D) turn the aim and Space or Enter fires; F cycles the speed and R recalls the volley. On
// every other screen and panel (the title, the pause menu, the game-over panel, the game-end
// screen, the shops, the draw) one of its buttons has the focus, shown by a gold ring once a key
// has been used: the arrows move it, Enter or Space press it. Escape closes what covers the game
// (the advert, the leaderboard), opens and closes the pause menu, goes back from a shop or a panel
// (through the back button the screen shows), and on the title quits only on a second press
// within two seconds (the first shows a hint). Every action goes through the same bindings the
// buttons' clicks do. A phone's Back button is Escape too (the web page queues the key).
#include <functional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"

namespace zb {
class Sprite;
}

class KeyboardControls final : public zb::Component {
    ZB_COMPONENT(KeyboardControls)
public:
    // The buttons a screen's focus moves through, in the order of the arrows (Down/Right go to the
    // next one, round at the end). With `turners`
    // (the shops' arrow buttons), Left and Right press those instead and Up/Down move the focus.
    struct FocusList {
        zb::Ref<zb::GameObject> screen;
        std::vector<zb::Ref<zb::GameObject>> buttons;
        zb::Ref<zb::GameObject> turnLeft, turnRight;
        size_t first = 0;  // the button that takes the focus when the screen comes up
    };
    // Topmost first: the first list whose screen is shown is the one the keys act on.
    std::vector<FocusList> m_focus;
    // Back buttons in the order they are asked: the first one shown is pressed by Escape.
    std::vector<zb::Ref<zb::GameObject>> m_backButtons;
    zb::Ref<zb::GameObject> m_title;     // the title panel
    zb::Ref<zb::GameObject> m_game;      // the game panel
    zb::Ref<zb::GameObject> m_quitHint;  // "Press Esc again to quit" on the title
    zb::Ref<zb::GameObject> m_ring;      // the focus ring, over every panel
    static constexpr float QUIT_WINDOW_SECONDS = 2.0f;
    static constexpr int RING_MARGIN = 14;  // units the ring stands out around its button

    // The focused button of the screen the keys act on now, or none (in play, or nothing shown).
    zb::GameObject* Focused();

    // What the second Escape on the title does: quits the program when unset; a web page goes
    // back in the browser's history instead, the game still running should the player return.
    static std::function<void()> leave;

    void Update() override;
    void VisitRefs(const zb::RefVisitor& v) override;

private:
    void Escape();
    void Play(class InGame& game);
    // Moves the focus by `step` among the shown buttons of `list`.
    void MoveFocus(const FocusList& list, int step);
    const FocusList* ActiveList();
    void ShowRing();
    float m_quitArmed = 0;              // seconds left in which a second Escape quits
    const FocusList* m_list = nullptr;  // the list the focus is in
    zb::Ref<zb::GameObject> m_focused;
    bool m_moved = false;     // the player moved the focus on this screen
    bool m_keysUsed = false;  // the ring shows once a key has been used, until the next touch
    zb::GameObject* m_ringOn = nullptr;
    zb::Vector3 m_ringAt;
};
