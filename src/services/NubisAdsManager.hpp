#pragma once
// Rewarded adverts in two placements: "onemore", watched to the end, continues the game just lost;
// "GetGold", watched to the end, gives 60 to 89 coins on the game-end screen. A Failed or Skipped
// advert only writes its log line. Results arrive once per advert, on the main thread.
#include <string>

#include "engine/core/OperationTable.hpp"
#include "engine/services/AdvertisingService.hpp"
#include "src/framework/Singleton.hpp"

class NubisAdsManager : public Singleton<NubisAdsManager> {
    ZB_COMPONENT(NubisAdsManager)
public:
    // The coin reward is drawn uniformly from COIN_REWARD_MIN up to COIN_REWARD_END - 1.
    static constexpr int COIN_REWARD_MIN = 60;
    static constexpr int COIN_REWARD_END = 90;

    std::string m_adID = "onemore";
    std::string m_adID2 = "GetGold";
    std::string gameId;  // the advertising game identifier (a deployment setting)

    NubisAdsManager();

    bool CheckAds(const std::string& id);
    // Shows "onemore" or "GetGold" when its placement is ready; other names show nothing.
    void ShowRewarded(const std::string& id);
    void ResultOneMore(zb::ShowResult result);
    void ResultGetGold(zb::ShowResult result);

    void Start() override;  // initialises the advertising service with gameId
    const zb::OperationTable& Operations() const override;

private:
    // Logs the two results that give nothing; true for Finished.
    static bool Rewarded(zb::ShowResult result);
};
