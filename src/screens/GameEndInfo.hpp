#pragma once
// The game-end screen: the score of the game just ended, the best score and the coins, a coin
// advert offered once per showing of the screen, and the ways to the draw and the background
// shop. The coin advert button is white while the offer stands and grey once it is gone, with
// words that say why. A game that beat the best score shows "NEW BEST" with its fanfare.
#include "engine/core/GameObject.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/core/Ref.hpp"
#include "src/framework/Singleton.hpp"

namespace zb {
class Label;
class Sprite;
}  // namespace zb

class GameEndInfo : public Singleton<GameEndInfo> {
    ZB_COMPONENT(GameEndInfo)
public:
    static constexpr const char* COIN_PLACEMENT = "GetGold";

    zb::Ref<zb::Label> m_score;
    zb::Ref<zb::Label> m_bestScore;
    zb::Ref<zb::Label> m_coin;
    zb::Ref<zb::Sprite> m_getGoldButton;  // its colour tells whether the coin advert can be used
    bool m_isUseAd = false;               // the coin advert may be started from this showing
    zb::Ref<zb::GameObject> m_watchBest;  // "Watch your best game", shown when a best game is kept
    zb::Ref<zb::Label> m_getGoldCaption;  // says why the coin advert cannot be used
    zb::Ref<zb::GameObject> m_newBest;    // "NEW BEST", after a game that beat the best score

    static constexpr const char* COIN_AD_TEXT = "FREE COINS";
    static constexpr const char* COIN_AD_USED_TEXT = "USED: ONCE PER GAME";
    static constexpr const char* COIN_AD_NOT_READY_TEXT = "NO ADVERT JUST NOW";
    static constexpr float NEW_BEST_VOLUME = 0.6f;

    void OnButtonAdGetCoin();
    void UseAd();
    void OnButtonGachaBall();
    void OnButtonOpenBgShop();
    void OnButtonWatchBest();

    void OnEnable() override;  // each showing decides the coin advert anew
    void Update() override;
    void VisitRefs(const zb::RefVisitor& v) override;
    const zb::OperationTable& Operations() const override;

private:
    void ShowCoinAdvert(bool usable, const char* caption);
    int32_t m_celebrated = 0;  // the ended game whose new best was celebrated
};
