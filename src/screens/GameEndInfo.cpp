#include "src/screens/GameEndInfo.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/platform/SafeFile.hpp"
#include "src/framework/QVUtil.hpp"
#include "src/game/GameRecorder.hpp"
#include "src/game/BlockManager.hpp"
#include "src/game/InGame.hpp"
#include "src/sound/SoundPlayer.hpp"
#include "src/screens/BGChangeManager.hpp"
#include "src/screens/GameMode.hpp"
#include "src/screens/KeptState.hpp"
#include "src/screens/ScreenSound.hpp"
#include "src/screens/ScreenSwitch.hpp"
#include "src/services/NubisAdsManager.hpp"

namespace {
// No ads manager counts as no advert, which leaves the button grey.
bool CoinAdvertReady()
{
    NubisAdsManager* ads = NubisAdsManager::Instance();
    return ads && ads->CheckAds(GameEndInfo::COIN_PLACEMENT);
}
}  // namespace

void GameEndInfo::ShowCoinAdvert(bool usable, const char* caption)
{
    if (zb::Sprite* button = m_getGoldButton.get())
        button->SetColor(usable ? QVUtil::SetColor(255, 255, 255, 255) : QVUtil::SetColor(100, 100, 100, 255));
    if (zb::Label* label = m_getGoldCaption.get()) label->SetText(caption);
}

void GameEndInfo::OnEnable()
{
    m_isUseAd = CoinAdvertReady();
    ShowCoinAdvert(m_isUseAd, m_isUseAd ? COIN_AD_TEXT : COIN_AD_NOT_READY_TEXT);
    // The new best of the game just ended, celebrated once (coming back from the draw does not
    // sound it again); a screen reached otherwise shows none.
    if (InGame* game = InGame::Instance(); game && game->m_endedGames != m_celebrated) {
        m_celebrated = game->m_endedGames;
        if (zb::GameObject* badge = m_newBest.get()) badge->SetActive(game->m_lastWasNewBest);
        if (game->m_lastWasNewBest)
            if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlayNewBest(NEW_BEST_VOLUME);
    }
    if (zb::GameObject* watch = m_watchBest.get()) {
        std::string error;
        const bool kept = zb::SafeFile::Exists(GameRecorder::BestPath()) &&
                          GameRecorder::ReadFile(GameRecorder::BestPath(), error).has_value();
        watch->SetActive(kept && GameRecorder::Watcher());
    }
}

void GameEndInfo::OnButtonWatchBest()
{
    ScreenSound::ButtonSound();
    auto& watch = GameRecorder::Watcher();
    if (!watch || !watch(GameRecorder::BestPath()))
        zb::Log::Warning("[GameEndInfo] the best game cannot be shown here");
}

void GameEndInfo::Update()
{
    if (zb::Label* score = m_score.get())
        if (BlockManager* rows = BlockManager::Instance()) score->SetText(std::to_string(rows->m_lastcount));
    SaveRecords::UserData* user = KeptState::User();
    if (!user) return;
    if (zb::Label* best = m_bestScore.get()) best->SetText(std::to_string(user->bestScore));
    if (zb::Label* coins = m_coin.get()) coins->SetText("x " + std::to_string(user->coin));
}

void GameEndInfo::OnButtonAdGetCoin()
{
    ScreenSound::ButtonSound();
    if (!m_isUseAd || !CoinAdvertReady()) return;
    if (NubisAdsManager* ads = NubisAdsManager::Instance()) ads->ShowRewarded(COIN_PLACEMENT);
}

void GameEndInfo::UseAd()
{
    ShowCoinAdvert(false, COIN_AD_USED_TEXT);
    m_isUseAd = false;
}

void GameEndInfo::OnButtonGachaBall()
{
    ScreenSound::ButtonSound();
    ScreenSwitch::ShowOnly(GameMode::GACHA);
}

void GameEndInfo::OnButtonOpenBgShop()
{
    ScreenSound::ButtonSound();
    ScreenSwitch::ShowOnly(GameMode::BG_CHANGE);
    if (BGChangeManager* shop = BGChangeManager::Instance()) shop->SetData(false);
}

void GameEndInfo::VisitRefs(const zb::RefVisitor& v)
{
    v(m_score);
    v(m_bestScore);
    v(m_coin);
    v(m_getGoldButton);
    v(m_watchBest);
    v(m_getGoldCaption);
    v(m_newBest);
}

const zb::OperationTable& GameEndInfo::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<GameEndInfo>({
        {"OnButtonAdGetCoin", &GameEndInfo::OnButtonAdGetCoin},
        {"UseAd", &GameEndInfo::UseAd},
        {"OnButtonGachaBall", &GameEndInfo::OnButtonGachaBall},
        {"OnButtonOpenBgShop", &GameEndInfo::OnButtonOpenBgShop},
        {"OnButtonWatchBest", &GameEndInfo::OnButtonWatchBest},
    });
    return table;
}
