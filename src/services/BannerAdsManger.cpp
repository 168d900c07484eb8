/*
 * Polls the installed advertising service from a coroutine until the banner's placement is ready,
 * then shows it. ShowAd and EndAd both stop the running routine before doing anything to
 * m_waiting, so the flag belongs to one loop at a time. It goes back to false when the banner is
 * shown, the service disappears or EndAd is called.
 */
#include "src/services/BannerAdsManger.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/AdvertisingService.hpp"
#include "engine/services/DesktopServices.hpp"
#include "src/services/InstalledAds.hpp"

BannerAdsManger::BannerAdsManger() : gameID(zb::ServiceSettings::Current().adsGameId) {}

void BannerAdsManger::ShowAd()
{
    zb::AdvertisingService* ads = InstalledAds();
    if (!ads) return;
    ads->Initialize(gameID);
    StopAllCoroutines();  // this component runs no other routine
    // Set before the start, so a routine that finishes on its first pass cannot have its false
    // overwritten.
    m_waiting = true;
    StartCoroutine(ShowWhenReady());
}

void BannerAdsManger::EndAd()
{
    StopAllCoroutines();
    m_waiting = false;
    if (zb::AdvertisingService* ads = InstalledAds()) ads->HideBanner(true);
}

zb::Routine BannerAdsManger::ShowWhenReady()
{
    while (true) {
        // Looked up afresh on each pass, because the engine or the service may be gone after a
        // wait; the loop then ends quietly.
        zb::Engine* engine = zb::Engine::CurrentOrNull();
        zb::AdvertisingService* ads = engine ? engine->GetService<zb::AdvertisingService>() : nullptr;
        if (!ads) break;
        if (ads->IsReady(bannerPlacement)) {
            ads->SetBannerPosition(zb::BannerPosition::TOP_CENTER);
            ads->ShowBanner(bannerPlacement);
            break;
        }
        co_await zb::WaitForSeconds{RETRY_SECONDS};
    }
    m_waiting = false;
}

const zb::OperationTable& BannerAdsManger::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<BannerAdsManger>({
        {"ShowAd", &BannerAdsManger::ShowAd},
        {"EndAd", &BannerAdsManger::EndAd},
    });
    return table;
}
