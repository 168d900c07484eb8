#pragma once
// Desktop keys: Left/Right (or A/D) turn the aim and Space or Enter fires; F cycles the speed and
// R recalls the volley; Escape opens and closes the pause menu, goes back from a shop or a panel
// (through the back button the screen shows), and on the title quits only on a second press
// within two seconds (the first shows a hint). Every action goes through the same operations
// the buttons call. A phone's Back button is Escape too (the web page queues the key).
#include <functional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"

class KeyboardControls final : public zb::Component {
    ZB_COMPONENT(KeyboardControls)
public:
    // Back buttons in the order they are asked: the first one shown is pressed by Escape.
    std::vector<zb::Ref<zb::GameObject>> m_backButtons;
    zb::Ref<zb::GameObject> m_title;     // the title panel
    zb::Ref<zb::GameObject> m_game;      // the game panel
    zb::Ref<zb::GameObject> m_quitHint;  // "Press Esc again to quit" on the title
    static constexpr float QUIT_WINDOW_SECONDS = 2.0f;
    // What the second Escape on the title does: quits the program when unset; a web page goes
    // back in the browser's history instead, the game still running should the player return.
    static std::function<void()> leave;

    void Update() override;
    void VisitRefs(const zb::RefVisitor& v) override;

private:
    void Escape();
    float m_quitArmed = 0;  // seconds left in which a second Escape quits
};
