#pragma once
// What the game controller asks of the screens around play: whether the pause menu is open, and
// which screen to show when a game ends or is left. The screens sit above the game (they start
// play and pause it), so they answer through this interface, installed once when the game's scene
// is built. Until one is installed nothing is paused and no screen changes.
class PlayScreens {
public:
    virtual ~PlayScreens() = default;

    virtual bool IsPaused() const = 0;
    // Each closes every screen and shows the one named.
    virtual void ShowGameEnd() = 0;
    virtual void ShowTitle() = 0;

    // The screens play talks to; nullptr until installed. The installed object outlives every
    // engine (it keeps no state of its own).
    static PlayScreens* Installed() { return s_installed; }
    static void Install(PlayScreens* screens) { s_installed = screens; }

private:
    static inline PlayScreens* s_installed = nullptr;
};
