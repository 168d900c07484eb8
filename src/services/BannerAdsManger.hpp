#pragma once
// The banner at the top centre of the screen while a game is played. ShowAd waits for the
// banner's placement, checking every 0.5 s of game time (so not at all while the game is paused),
// then shows it; EndAd removes it.
//
// Only one wait runs at a time, and EndAd ends it: a banner asked for by a game that has since
// ended never appears later over the title or the game-end screen.
#include <string>

#include "engine/core/Coroutine.hpp"
#include "engine/core/OperationTable.hpp"
#include "src/framework/Singleton.hpp"

class BannerAdsManger : public Singleton<BannerAdsManger> {
    ZB_COMPONENT(BannerAdsManger)
public:
    static constexpr float RETRY_SECONDS = 0.5f;

    std::string bannerPlacement = "IngameBanner";
    const std::string gameID;  // the advertising game identifier (a deployment setting)

    BannerAdsManger();
    BannerAdsManger(const BannerAdsManger& other) = default;

    void ShowAd();
    void EndAd();
    bool waiting() const { return m_waiting; }  // a banner is asked for and not shown yet

    const zb::OperationTable& Operations() const override;

private:
    zb::Routine ShowWhenReady();
    bool m_waiting = false;
};
