#pragma once
// A desktop platform service that draws over the game (advert, banner, leaderboard view).
// PlatformOverlay calls DrawOverlay from its OnGUI, after every game widget has been drawn.
namespace zb {

class ServiceOverlay {
public:
    virtual ~ServiceOverlay() = default;
    virtual void DrawOverlay() = 0;
    // True while the overlay covers the game: touches then reach none of the game's buttons.
    virtual bool BlocksInput() const { return false; }
    // The player's keys while the overlay covers the game: Back (Escape) closes it as its close
    // button does, Confirm (Enter) presses its one button; true when the overlay took the key.
    virtual bool Back() { return false; }
    virtual bool Confirm() { return false; }
};

}  // namespace zb
