// The rewarded adverts and the banner as the game asks for them, over the scripted service.
#include <cmath>
#include <map>
#include <set>

#include "ServiceFixture.hpp"
#include "engine/core/Time.hpp"
#include "src/game/InGame.hpp"
#include "src/screens/GameEndInfo.hpp"
#include "src/services/BannerAdsManger.hpp"
#include "src/services/NubisAdsManager.hpp"

using zb::LogLevel;
using zb::ShowResult;

// Drives the rewarded-advert and banner managers over a scripted service, so that a test picks
// readiness and result and then checks coins, game mode and log lines. SetUp adds both managers
// and runs a frame, so each test begins after their start-up. Reward tests either go through
// ShowRewarded and the service's Answer or call the result handlers directly. Banner tests call
// ShowAd and step frames, because the banner's wait runs on scaled game time.
class AdvertsTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        m_ads = Add<NubisAdsManager>();
        m_banner = Add<BannerAdsManger>();
        // The managers do their start-up work in this frame; the first test reads the game id
        // without stepping one itself.
        Frames(1);
        // Drops start-up lines, since tests compare the whole log with what they expect.
        TakeLog();
    }
    zb::ScriptedAdvertisingService& Service() { return *m_services.ads; }
    NubisAdsManager* m_ads = nullptr;
    BannerAdsManger* m_banner = nullptr;
};

TEST_F(AdvertsTest, StartInitialisesTheServiceWithTheGameId)
{
    EXPECT_EQ(Service().gameId(), zb::ServiceSettings::FAKE_ADS_GAME_ID);
    EXPECT_EQ(m_ads->gameId, zb::ServiceSettings::FAKE_ADS_GAME_ID);
    EXPECT_EQ(m_ads->m_adID, "onemore");
    EXPECT_EQ(m_ads->m_adID2, "GetGold");
    EXPECT_EQ(m_banner->bannerPlacement, "IngameBanner");
}

TEST_F(AdvertsTest, ShowRewardedShowsOnlyTheTwoPlacementsWhenReady)
{
    struct Case {
        const char* id;
        bool ready;
        std::vector<std::string> shown;
        std::vector<std::pair<LogLevel, std::string>> log;
    };
    const Case cases[] = {
        {"onemore", true, {"onemore"}, {}},
        {"GetGold", true, {"GetGold"}, {}},
        {"IngameBanner", true, {}, {}},  // ready, but not a rewarded placement of the game
        {"onemore", false, {}, {{LogLevel::Info, "AD FAIL"}}},
        {"GetGold", false, {}, {{LogLevel::Info, "AD FAIL"}}},
        {"unknown", false, {}, {{LogLevel::Info, "AD FAIL"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.ready ? " ready" : " not ready"));
        // New services for each row keep shown() to that row's adverts. The manager stays the
        // same, so it has to reach the service now installed, and Service() is not used here.
        auto services = zb::InstallScriptedServices(*m_engine);
        services.ads->SetReady(c.id, c.ready);
        EXPECT_EQ(m_ads->CheckAds(c.id), c.ready);
        m_ads->ShowRewarded(c.id);
        EXPECT_EQ(services.ads->shown(), c.shown);
        EXPECT_EQ(TakeLog(), c.log);
    }
}

TEST_F(AdvertsTest, CoinAdvertResults)
{
    GameEndInfo* end = Add<GameEndInfo>();
    struct Case {
        ShowResult result;
        bool rewarded;
        std::vector<std::pair<LogLevel, std::string>> log;
    };
    const Case cases[] = {
        {ShowResult::Failed, false, {{LogLevel::Error, "The ad failed to be shown."}}},
        {ShowResult::Skipped, false, {{LogLevel::Info, "The ad was skipped before reaching the end."}}},
        {ShowResult::Finished, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zb::ToString(c.result));
        // Every row starts from the same values, as a finished advert changes all three. The -1
        // makes the later write of 3 visible.
        User().coin = 150;
        SaveData::m_stime = -1;
        end->m_isUseAd = true;
        Service().SetAllReady(true);
        m_ads->ShowRewarded("GetGold");
        TakeLog();
        ASSERT_TRUE(Service().Answer(c.result));
        EXPECT_EQ(TakeLog(), c.log);
        if (c.rewarded) {
            // The reward varies from 60 to 89, so a purse of 150 ends between 210 and 239.
            EXPECT_GE(User().coin, 150 + 60);
            EXPECT_LE(User().coin, 150 + 89);
            EXPECT_EQ(SaveData::m_stime, 3);
            EXPECT_FALSE(end->m_isUseAd);  // the button is spent for this showing
        } else {
            EXPECT_EQ(User().coin, 150);
            EXPECT_EQ(SaveData::m_stime, -1);
            EXPECT_TRUE(end->m_isUseAd);
        }
    }
}

// Each of the 30 rewards from 60 to 89 coins comes alike: 30 000 rewards put each within 0.006 of
// 1/30, and nothing outside the range turns up.
TEST_F(AdvertsTest, CoinRewardTakesEveryValueFromSixtyToEightyNine)
{
    constexpr int REWARDS = 30000;
    std::map<int, int> seen;
    for (int i = 0; i < REWARDS; ++i) {
        User().coin = 0;
        m_ads->ResultGetGold(ShowResult::Finished);
        ++seen[User().coin];
    }
    std::set<int> values, expected;
    for (const auto& [coins, times] : seen) values.insert(coins);
    for (int v = 60; v < 90; ++v) expected.insert(v);
    EXPECT_EQ(values, expected);
    for (int v = 60; v < 90; ++v) EXPECT_NEAR(static_cast<double>(seen[v]) / REWARDS, 1.0 / 30, 0.006) << v << " coins";
}

TEST_F(AdvertsTest, CoinRewardStopsAtTheLargestPurse)
{
    // Only 10 coins of room are left while the smallest reward is 60, so a plain int32 addition
    // would overflow; the sum has to stop at the maximum.
    User().coin = std::numeric_limits<int32_t>::max() - 10;
    m_ads->ResultGetGold(ShowResult::Finished);
    EXPECT_EQ(User().coin, std::numeric_limits<int32_t>::max());
}

TEST_F(AdvertsTest, ContinueAdvertContinuesOnlyWhenWatched)
{
    InGame* game = Add<InGame>();
    Frames(1);
    for (ShowResult result : {ShowResult::Skipped, ShowResult::Failed, ShowResult::Finished}) {
        SCOPED_TRACE(zb::ToString(result));
        // Reset for each result, because a watched advert changes both the mode and the flag.
        game->m_mode = InGame::END;
        game->m_useOneMore = false;
        m_ads->ResultOneMore(result);
        bool watched = result == ShowResult::Finished;
        EXPECT_EQ(game->m_mode, watched ? InGame::PLAY : InGame::END);
        EXPECT_EQ(game->m_useOneMore, watched);
    }
}

TEST_F(AdvertsTest, AResultAfterTheManagerIsGoneIsDropped)
{
    Service().SetAllReady(true);
    User().coin = 5;
    m_ads->ShowRewarded("GetGold");
    zb::GameObject::Destroy(m_ads);
    // Lets the destruction take effect before the answer comes. The service still holds the
    // pending show, so Answer succeeds, but no coins may be added.
    Frames(1);
    ASSERT_TRUE(Service().Answer(ShowResult::Finished));
    EXPECT_EQ(User().coin, 5);
}

// Turns seconds into whole frames, rounded: 0.1 s is 6 frames and 0.5 s is 30.
class BannerTest : public AdvertsTest {
protected:
    // Frames of 1/60 s of game time (at time scale 1).
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60.0f))); }
};

TEST_F(BannerTest, ShowsAtTheTopCentreOnTheFirstCheckThatFindsItReady)
{
    m_banner->ShowAd();
    EXPECT_EQ(Service().initializeCalls(), 2);  // NubisAdsManager's start and ShowAd: allowed again
    Seconds(0.1f);
    Service().SetReady("IngameBanner", true);
    // This ends 0.4 s after ShowAd, before the next check; the 0.2 s that follow pass the 0.5 s
    // mark.
    Seconds(0.3f);
    EXPECT_FALSE(Service().bannerShowing()) << "checked again only after 0.5 s";
    Seconds(0.2f);
    EXPECT_TRUE(Service().bannerShowing());
    EXPECT_EQ(Service().bannerPlacement(), "IngameBanner");
    EXPECT_EQ(Service().bannerPosition(), zb::BannerPosition::TOP_CENTER);
    EXPECT_FALSE(m_banner->waiting());

    m_banner->EndAd();
    EXPECT_FALSE(Service().bannerShowing());
    EXPECT_EQ(Service().bannerPlacement(), "");  // destroyed, not only hidden
}

TEST_F(BannerTest, AWaitingBannerDoesNotAdvanceWhileTimeIsStopped)
{
    m_banner->ShowAd();
    zb::Time::SetTimeScale(0);
    Service().SetReady("IngameBanner", true);
    Seconds(3);
    EXPECT_FALSE(Service().bannerShowing());
    zb::Time::SetTimeScale(1);
    Seconds(0.5f);
    EXPECT_TRUE(Service().bannerShowing());
}

TEST_F(BannerTest, EndAdEndsAWaitSoNoBannerAppearsAfterTheGame)
{
    m_banner->ShowAd();
    Seconds(1);
    m_banner->EndAd();
    // Ready only after EndAd, so a wait left running would show the banner within the next 2 s.
    Service().SetReady("IngameBanner", true);
    Seconds(2);
    EXPECT_FALSE(Service().bannerShowing());
    EXPECT_EQ(Service().bannerShows(), 0);
}

TEST_F(BannerTest, ANewGameRestartsTheWaitInsteadOfAddingOne)
{
    m_banner->ShowAd();
    m_banner->ShowAd();
    // Two waits side by side would each find the banner ready within the second and count two
    // shows.
    Service().SetReady("IngameBanner", true);
    Seconds(1);
    EXPECT_EQ(Service().bannerShows(), 1);
}
