#pragma once
// What the game controller asks of the screens around play: whether the pause menu is open, and
// which screen to show when a game ends or is left. The screens sit above the game (they start
// play and pause it), so they answer through this interface. Until it is installed nothing is
// paused and no screen changes.
#include "src/framework/Installable.hpp"

class PlayScreens : public Installable<PlayScreens> {
public:
    virtual ~PlayScreens() = default;

    virtual bool IsPaused() const = 0;
    // Each closes every screen and shows the one named.
    virtual void ShowGameEnd() = 0;
    virtual void ShowTitle() = 0;
};
