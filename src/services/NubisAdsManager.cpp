/*
 * Shows rewarded adverts and pays out on their results. ShowRewarded checks readiness and picks
 * the placement; the service later calls the handler, which leads to ResultOneMore or
 * ResultGetGold. Both pass the result through Rewarded first, so that only a Finished advert gives
 * anything. The coins go straight into the shared save data.
 */
#include "src/services/NubisAdsManager.hpp"

#include <cstdint>

#include "engine/core/Engine.hpp"
#include "engine/core/ClickDispatcher.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Random.hpp"
#include "engine/services/DesktopServices.hpp"
#include "src/data/SaveData.hpp"
#include "src/services/AdRewards.hpp"
#include "src/services/InstalledAds.hpp"

NubisAdsManager::NubisAdsManager() : gameId(zb::ServiceSettings::Current().adsGameId) {}

void NubisAdsManager::Start()
{
    if (zb::AdvertisingService* ads = InstalledAds()) ads->Initialize(gameId);
}

// False both when the placement is not ready and when no service is installed; the second case
// also logs an error on each call.
bool NubisAdsManager::CheckAds(const std::string& id)
{
    zb::AdvertisingService* ads = InstalledAds();
    return ads && ads->IsReady(id);
}

void NubisAdsManager::ShowRewarded(const std::string& id)
{
    zb::AdvertisingService* ads = InstalledAds();
    if (!ads || !ads->IsReady(id)) {
        zb::Log::Info("AD FAIL");
        return;
    }
    // The handler holds a weak handle: a result that arrives after the manager is gone is dropped.
    zb::Ref<NubisAdsManager> self(this);
    // Readiness is tested on the name passed in, while the advert shown comes from m_adID or
    // m_adID2, so those fields and the names compared here have to stay in step.
    if (id == "onemore") {
        ads->Show(m_adID, [self](zb::ShowResult r) {
            if (NubisAdsManager* m = self.get()) m->ResultOneMore(r);
        });
    } else if (id == "GetGold") {
        ads->Show(m_adID2, [self](zb::ShowResult r) {
            if (NubisAdsManager* m = self.get()) m->ResultGetGold(r);
        });
    }
}

bool NubisAdsManager::Rewarded(zb::ShowResult result)
{
    switch (result) {
        case zb::ShowResult::Failed:
            zb::Log::Error("The ad failed to be shown.");
            return false;
        case zb::ShowResult::Skipped:
            zb::Log::Info("The ad was skipped before reaching the end.");
            return false;
        case zb::ShowResult::Finished:
            return true;
    }
    // Reached only by a value that none of the cases names, which gives no reward.
    return false;
}

void NubisAdsManager::ResultOneMore(zb::ShowResult result)
{
    if (!Rewarded(result)) return;
    if (AdRewards* rewards = AdRewards::Installed()) rewards->ContinueGame();
}

void NubisAdsManager::ResultGetGold(zb::ShowResult result)
{
    if (!Rewarded(result)) return;
    // Runs before the save is looked up, so this step happens even when the coins cannot be kept.
    if (AdRewards* rewards = AdRewards::Installed()) rewards->SpendCoinButton();
    SaveData* save = SaveData::Instance();
    if (!save) {
        zb::Log::Error("Adverts: the save data is gone; the coin reward cannot be kept");
        return;
    }
    // A reference into the save, so the assignment below changes the stored purse itself: 100
    // coins and a draw of 75 give 175, while 2147483640 coins and the same draw stop at
    // 2147483647.
    int32_t& coin = save->save.user.coin;
    int reward = zb::Random::Range(COIN_REWARD_MIN, COIN_REWARD_END);
    // Stops at the largest count rather than wrapping round to a negative purse.
    coin = zb::AddSaturated(coin, reward);
    SaveData::m_stime = 3;
    // The reward is a notification the effect scripts may hook (the game-end screen's coin flight).
    zb::ClickDispatcher::Ask(gameObject(), "ResultGetGold");
}

const zb::OperationTable& NubisAdsManager::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<NubisAdsManager>({
        {"CheckAds", &NubisAdsManager::CheckAds},
        {"ShowRewarded", &NubisAdsManager::ShowRewarded},
        {"ResultOneMore", &NubisAdsManager::ResultOneMore},
        {"ResultGetGold", &NubisAdsManager::ResultGetGold},
    });
    return table;
}
