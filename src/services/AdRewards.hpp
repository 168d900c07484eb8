#pragma once
// Who receives what a rewarded advert watched to the end gives: the continue of the game just
// lost ("onemore"), and the game-end screen's coin button spent for this showing ("GetGold"; the
// coins themselves the advert manager adds to the save). The game and its screens sit above the
// adverts, so they answer through this interface. Until it is installed a finished advert
// continues nothing and spends no button.
#include "src/framework/Installable.hpp"

class AdRewards : public Installable<AdRewards> {
public:
    virtual ~AdRewards() = default;

    virtual void ContinueGame() = 0;
    virtual void SpendCoinButton() = 0;
};
