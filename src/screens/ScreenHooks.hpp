#pragma once
// The screens' side of the two interfaces through which the layers below them reach up: the game
// controller asks for the pause state and the screen to show (PlayScreens), and the advert
// manager hands over what a watched advert gives (AdRewards). Each call goes to the manager's
// current instance, as if the caller had asked for it itself.
#include "src/game/PlayScreens.hpp"
#include "src/services/AdRewards.hpp"

class ScreenHooks final : public PlayScreens, public AdRewards {
public:
    // Installs the one ScreenHooks as both interfaces; the scene's builder calls it.
    static void Install();

    bool IsPaused() const override;
    void ShowGameEnd() override;
    void ShowTitle() override;

    void ContinueGame() override;
    void SpendCoinButton() override;
};
