// The three service settings: flags over the environment over the fake defaults, malformed
// values refused, and what the desktop install puts into the engine.
#include <cstdlib>

#include "ServiceFixture.hpp"
#include "engine/services/DesktopAdvertisingService.hpp"
#include "engine/services/DesktopAndroidBridge.hpp"
#include "engine/services/DesktopServices.hpp"
#include "engine/services/LocalGameServicesClient.hpp"

using zb::ServiceSettings;

// Checks how the service settings are picked, how malformed ones are replaced and which services
// an install creates from them. FromFlags and FromEnvironment gather values, Sanitize repairs them
// in place, and InstallDesktopServices makes them current. Environment variables belong to the
// whole process, so TearDown unsets the three used here to keep them out of later tests.
class DesktopServicesTest : public ServiceFixture {
protected:
    void TearDown() override
    {
        for (const char* v : {"ZIMBAL_ADS_GAME_ID", "ZIMBAL_LEADERBOARD_ID", "ZIMBAL_STORE_URL"}) ::unsetenv(v);
        ServiceFixture::TearDown();
    }
};

TEST_F(DesktopServicesTest, FlagsWinOverTheEnvironmentWhichWinsOverTheFakes)
{
    struct Case {
        const char* flag;
        const char* env;  // nullptr: unset
        const char* expected;
    };
    // An empty environment value counts as unset, so the second row gives the fake id just as the
    // first does.
    const Case cases[] = {
        {"", nullptr, ServiceSettings::FAKE_ADS_GAME_ID},
        {"", "", ServiceSettings::FAKE_ADS_GAME_ID},
        {"", "7654321", "7654321"},
        {"1234567", "7654321", "1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + "/" + (c.env ? c.env : "unset"));
        // Rows share one environment: the 1 overwrites an earlier value, and a null entry has to
        // unset it, as setenv needs a string.
        if (c.env)
            ::setenv("ZIMBAL_ADS_GAME_ID", c.env, 1);
        else
            ::unsetenv("ZIMBAL_ADS_GAME_ID");
        EXPECT_EQ(ServiceSettings::FromFlags(c.flag, "", "", "").adsGameId, c.expected);
    }
    ::setenv("ZIMBAL_LEADERBOARD_ID", "ABCDEFGHIJKLMNOPQR", 1);
    ::setenv("ZIMBAL_STORE_URL", "https://example.org/z", 1);
    ServiceSettings env = ServiceSettings::FromEnvironment();
    EXPECT_EQ(env.leaderboardId, "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(env.storeUrl, "https://example.org/z");
}

TEST_F(DesktopServicesTest, MalformedValuesFallBackToTheFakesWithALogLine)
{
    struct Case {
        ServiceSettings given;
        int replaced;
    };
    // Apart from the last, each bad row breaks one rule only. The id with a space still has 18
    // characters, so its length is not what fails. The last row counts 3, not 4, because an empty
    // mode is valid.
    const Case cases[] = {
        {ServiceSettings::Defaults(), 0},
        {{"1234567", "ABCDEFGHIJKLMNOPQR", "https://example.org/z", "never-ready"}, 0},
        {{"123456", "ABCDEFGHIJKLMNOPQR", "https://example.org/z", ""}, 1},   // six digits
        {{"12345a7", "ABCDEFGHIJKLMNOPQR", "https://example.org/z", ""}, 1},  // not a number
        {{"1234567", "ABCDEFGHIJKLMNOPQ", "https://example.org/z", ""}, 1},   // 17 characters
        {{"1234567", "ABCDEFGHI KLMNOPQR", "https://example.org/z", ""}, 1},  // a space
        {{"1234567", "ABCDEFGHIJKLMNOPQR", "example.org/z", ""}, 1},          // not an address
        {{"1234567", "ABCDEFGHIJKLMNOPQR", "https://example.org/z", "sometimes"}, 1},
        {{"", "", "", ""}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.adsGameId + "|" + c.given.leaderboardId + "|" + c.given.storeUrl + "|" + c.given.adsMode);
        // A copy, because Sanitize changes the settings in place and the table is const.
        ServiceSettings s = c.given;
        TakeLog();
        EXPECT_EQ(s.Sanitize(), c.replaced);
        EXPECT_EQ(TakeLog().size(), static_cast<size_t>(c.replaced));
        // Holds for every row, so the fakes put in must have the valid lengths too: 7 for the
        // advert id and 18 for the leaderboard.
        EXPECT_EQ(s.adsGameId.size(), 7u);
        EXPECT_EQ(s.leaderboardId.size(), 18u);
    }
}

TEST_F(DesktopServicesTest, InstallPutsTheDesktopServicesIntoTheEngine)
{
    zb::InstallDesktopServices(*m_engine, {"1234567", "ABCDEFGHIJKLMNOPQR", "https://example.org/z", "fail"});
    EXPECT_EQ(ServiceSettings::Current().adsGameId, "1234567");
    EXPECT_EQ(ServiceSettings::Current().storeUrl, "https://example.org/z");
    // The engine returns the interface; dynamic_cast gives null if another implementation was
    // installed.
    auto* ads = dynamic_cast<zb::DesktopAdvertisingService*>(m_engine->GetService<zb::AdvertisingService>());
    ASSERT_NE(ads, nullptr);
    // The mode text "fail" given above selects this behaviour.
    EXPECT_EQ(ads->options().behaviour, zb::DesktopAdvertisingOptions::Behaviour::ALWAYS_FAIL);
    auto* games = dynamic_cast<zb::LocalGameServicesClient*>(m_engine->GetService<zb::GameServicesClient>());
    ASSERT_NE(games, nullptr);
    EXPECT_EQ(games->filePath(), (m_dir / "leaderboard.tsv").string());
    EXPECT_NE(dynamic_cast<zb::DesktopAndroidBridge*>(m_engine->GetService<zb::AndroidBridge>()), nullptr);
}
