// The desktop advert service: readiness after the load, the overlay watched or closed, and the
// two test modes (never ready, always failing).
#include <optional>

#include "ServiceFixture.hpp"
#include "engine/core/Time.hpp"
#include "engine/services/DesktopAdvertisingService.hpp"
#include "engine/services/ServiceOverlayLook.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UIEventSystem.hpp"
#include "engine/ui/UIRoot.hpp"

using zb::DesktopAdvertisingOptions;
using zb::ShowResult;
using Behaviour = DesktopAdvertisingOptions::Behaviour;

// Exercises the desktop advert service from loading through the overlay to the result handed to
// the caller. Make installs a service with a 1 s load and a 5 s advert. Some tests move it by
// calling Tick with chosen steps; others run engine frames, where real time, drawn commands or
// button hits matter. The usual order is Initialize, the load, Show and CloseAdvert, then another
// tick or frame before the result is read.
class DesktopAdvertisingServiceTest : public ServiceFixture {
protected:
    zb::DesktopAdvertisingService& Make(Behaviour behaviour)
    {
        DesktopAdvertisingOptions o;
        o.behaviour = behaviour;
        o.loadSeconds = 1.0f;
        o.advertSeconds = 5.0f;
        // The engine takes ownership and hands back a base pointer; the cast holds because the
        // object was made as this type just here. A later call replaces the service, so loops take
        // a new reference for each row.
        return *static_cast<zb::DesktopAdvertisingService*>(m_engine->SetService<zb::AdvertisingService>(
            std::make_unique<zb::DesktopAdvertisingService>(*m_engine, o)));
    }
};

TEST_F(DesktopAdvertisingServiceTest, ReadyOnlyAfterInitialiseAndTheLoad)
{
    struct Case {
        Behaviour behaviour;
        bool readyAfterLoad;
    };
    for (Case c :
         {Case{Behaviour::NORMAL, true}, Case{Behaviour::NEVER_READY, false}, Case{Behaviour::ALWAYS_FAIL, true}}) {
        auto& ads = Make(c.behaviour);
        // Five seconds is well past the 1 s load, which shows that time before Initialize does not
        // count.
        ads.Tick(5);
        EXPECT_FALSE(ads.IsReady("GetGold")) << "not before Initialize";
        ads.Initialize("1234567");
        ads.Tick(0.5f);
        EXPECT_FALSE(ads.IsReady("GetGold"));
        // Brings the total since Initialize to 1.1 s, just over the load time. ALWAYS_FAIL is
        // ready as well, since its failure comes only with the result.
        ads.Tick(0.6f);
        EXPECT_EQ(ads.IsReady("GetGold"), c.readyAfterLoad);
        EXPECT_FALSE(ads.IsReady("")) << "a placement has a name";
    }
}

TEST_F(DesktopAdvertisingServiceTest, ResultsOfAnAdvert)
{
    struct Case {
        Behaviour behaviour;
        float watchSeconds;  // then the close button, if still showing
        ShowResult expected;
    };
    const Case cases[] = {
        {Behaviour::NORMAL, 5.0f, ShowResult::Finished},  // watched to the end
        {Behaviour::NORMAL, 2.0f, ShowResult::Skipped},   // closed early
        {Behaviour::ALWAYS_FAIL, 6.0f, ShowResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zb::ToString(c.expected));
        auto& ads = Make(c.behaviour);
        ads.Initialize("1234567");
        ads.Tick(1.5f);
        // A list rather than a single value, so that a second answer for the same advert would be
        // noticed.
        std::vector<ShowResult> results;
        ads.Show("GetGold", [&](ShowResult r) { results.push_back(r); });
        EXPECT_TRUE(results.empty()) << "never answered from inside Show";
        if (c.behaviour == Behaviour::NORMAL) {
            EXPECT_FALSE(ads.IsReady("onemore")) << "one advert at a time";
        }
        // Half-second steps up to the watch time: 5.0 gives ten ticks, 2.0 gives four and 6.0
        // gives twelve.
        for (int ticks = 0; 0.5f * static_cast<float>(ticks) < c.watchSeconds; ++ticks) ads.Tick(0.5f);
        // Called on every row: it collects a watched advert and cuts short one still playing,
        // while the failing row must still end with a single Failed.
        ads.CloseAdvert();
        ads.Tick(0.1f);
        EXPECT_EQ(results, std::vector<ShowResult>{c.expected});
        EXPECT_FALSE(ads.advertShowing());
        if (c.behaviour == Behaviour::NORMAL) {
            EXPECT_FALSE(ads.IsReady("GetGold")) << "the placement loads again";
        }
    }
}

TEST_F(DesktopAdvertisingServiceTest, ShowingAnUnreadyPlacementFails)
{
    // Initialize is not called, so no placement can be ready; the caller still gets an answer.
    auto& ads = Make(Behaviour::NORMAL);
    std::optional<ShowResult> result;
    ads.Show("GetGold", [&](ShowResult r) { result = r; });
    ads.Tick(0.1f);
    EXPECT_EQ(result, ShowResult::Failed);
}

TEST_F(DesktopAdvertisingServiceTest, TheAdvertPlaysOnWhileGameTimeIsStopped)
{
    auto& ads = Make(Behaviour::NORMAL);
    ads.Initialize("1234567");
    zb::Time::SetTimeScale(0);
    // 70 frames of 1/60 s are about 1.17 s, past the 1 s load.
    Frames(70);  // real time runs on
    ASSERT_TRUE(ads.IsReady("GetGold"));
    std::optional<ShowResult> result;
    ads.Show("GetGold", [&](ShowResult r) { result = r; });
    // 300 frames make up the 5 s advert; two more give a margin.
    Frames(5 * 60 + 2);
    // Watched to the end: the advert says what was earned and waits to be collected.
    EXPECT_TRUE(ads.advertWatched());
    EXPECT_FALSE(result.has_value());
    ads.CloseAdvert();
    Frames(2);
    EXPECT_EQ(result, ShowResult::Finished);
}

TEST_F(DesktopAdvertisingServiceTest, BannerStripAtTheTopCentre)
{
    auto& ads = Make(Behaviour::NORMAL);
    ads.SetBannerPosition(zb::BannerPosition::TOP_CENTER);
    ads.ShowBanner("IngameBanner");
    EXPECT_TRUE(ads.bannerShowing());
    zb::Rect r = zb::DesktopAdvertisingService::BannerRect(ads.bannerPosition());
    EXPECT_EQ(r.y, 0);
    // The game is 720 wide, so a centred strip has its middle at 360.
    EXPECT_FLOAT_EQ(r.x + r.width / 2, 360);
    ads.HideBanner(true);
    EXPECT_FALSE(ads.bannerShowing());
    EXPECT_EQ(ads.bannerPlacement(), "");
}

TEST_F(DesktopAdvertisingServiceTest, WithAHousePictureTheBannerIsTheGamesOwnCard)
{
    auto& ads = Make(Behaviour::NORMAL);
    ads.SetBannerPosition(zb::BannerPosition::TOP_CENTER);
    ads.ShowBanner("IngameBanner");
    zb::ServiceOverlayLook& look = zb::ServiceOverlayLook::Current();
    const zb::ServiceOverlayLook before = look;
    auto drawn = [&](zb::GuiCommand::Kind kind, const std::string& what) {
        Frames(1);
        for (const zb::GuiCommand& c : zb::GUI::Commands())
            if (c.kind == kind && (kind == zb::GuiCommand::Kind::Sprite ? c.sprite : c.text) == what) return true;
        return false;
    };
    EXPECT_TRUE(drawn(zb::GuiCommand::Kind::Box, "Advert banner - IngameBanner"));
    look.bannerPicture = "title_logo";
    look.bannerLine = "Aim. Bounce.";
    EXPECT_TRUE(drawn(zb::GuiCommand::Kind::Sprite, "title_logo"));
    EXPECT_FALSE(drawn(zb::GuiCommand::Kind::Box, "Advert banner - IngameBanner"));
    look = before;
}

TEST_F(DesktopAdvertisingServiceTest, WhileAnAdvertShowsTouchesReachNoGameButton)
{
    zb::GameObject* root = zb::GameObject::Create("UI Root");
    root->AddComponent<zb::UIRoot>();
    zb::GameObject* play = zb::GameObject::Create("Play", root);
    play->SetLayer(5);
    play->AddComponent<zb::Label>()->SetOverflow(zb::Label::Overflow::ClampContent);
    play->GetComponent<zb::Label>()->SetDimensions(300, 300);
    zb::Button* button = play->AddComponent<zb::Button>();
    auto& ads = Make(Behaviour::NORMAL);
    ads.Initialize("1234567");
    Frames(70);
    const zb::Vector2 centre{m_engine->screenWidth() / 2.0f, m_engine->screenHeight() / 2.0f};
    // Proves that the game button is hit at this point before the advert, so the change below
    // comes from the overlay.
    EXPECT_EQ(zb::UIEventSystem::ButtonAt(centre), button);

    ads.Show("GetGold", {});
    Frames(1);
    zb::Button* top = zb::UIEventSystem::ButtonAt(centre);
    // Not null: the overlay has a button of its own that takes the touch instead of leaving the
    // point empty.
    ASSERT_NE(top, nullptr);
    EXPECT_NE(top, button);
    ads.CloseAdvert();
    Frames(2);
    EXPECT_EQ(zb::UIEventSystem::ButtonAt(centre), button);
}

TEST_F(DesktopAdvertisingServiceTest, TheAdvertCoversTheWholeGameOpaquelyWithACloseButtonAtOnce)
{
    auto& ads = Make(Behaviour::NORMAL);
    ads.Initialize("1234567");
    Frames(70);
    ads.Show("GetGold", {});
    Frames(1);
    const auto& drawn = zb::GUI::Commands();
    // The first command is drawn beneath the rest, so a full-size fill with alpha 1 hides the game
    // entirely.
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].kind, zb::GuiCommand::Kind::Fill);
    EXPECT_EQ(drawn[0].rect.width, 720);
    EXPECT_EQ(drawn[0].rect.height, 1280);
    EXPECT_EQ(drawn[0].color.a, 1.0f);
    // Fetches the commands on each call, so the same check works for the later frame, when the
    // watched advert offers COLLECT.
    auto button = [&](const std::string& text) {
        for (const zb::GuiCommand& c : zb::GUI::Commands())
            if (c.kind == zb::GuiCommand::Kind::Button && c.text == text) return true;
        return false;
    };
    EXPECT_TRUE(button("CLOSE"));
    Frames(5 * 60 + 2);
    EXPECT_TRUE(button("COLLECT"));
}
