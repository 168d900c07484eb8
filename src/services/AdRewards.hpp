#pragma once
// Who receives what a rewarded advert watched to the end gives: the continue of the game just
// lost ("onemore"), and the game-end screen's coin button spent for this showing ("GetGold"; the
// coins themselves the advert manager adds to the save). The game and its screens sit above the
// adverts, so they answer through this interface, installed once when the game's scene is built.
// Until one is installed a finished advert continues nothing and spends no button.
class AdRewards {
public:
    virtual ~AdRewards() = default;

    virtual void ContinueGame() = 0;
    virtual void SpendCoinButton() = 0;

    // The receiver of rewards; nullptr until installed. The installed object outlives every engine
    // (it keeps no state of its own).
    static AdRewards* Installed() { return s_installed; }
    static void Install(AdRewards* rewards) { s_installed = rewards; }

private:
    static inline AdRewards* s_installed = nullptr;
};
