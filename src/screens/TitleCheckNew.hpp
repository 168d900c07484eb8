#pragma once
// Refreshes the title's new-item badges a moment after the title is shown, so a badge the player
// has just cleared in a shop fades away in view instead of vanishing with the switch. Every way
// back to the title counts, also those that never call SetCheckButton (the pause menu's title
// button goes through the game controller): a title that was hidden last frame and shows now asks
// for a refresh by itself.
#include "src/framework/Singleton.hpp"

class TitleCheckNew : public Singleton<TitleCheckNew> {
    ZB_COMPONENT(TitleCheckNew)
public:
    float m_time = 0.2f;  // seconds of game time until the next badge refresh; none pending at <= 0

    void SetCheckButton() { m_time = 0.2f; }
    void Update() override;

private:
    bool m_titleWasShown = false;
};
