#pragma once
// The platform services of a desktop run, and the three settings the game's services need.
//
//   zb::ServiceSettings settings = zb::ServiceSettings::FromFlags(o.adsGameId, o.leaderboardId,
//                                                               o.storeUrl, o.adsMode);
//   zb::InstallDesktopServices(engine, settings);   // before the game's scene is loaded
//
// After that the engine holds (Engine::GetService<T>): ServiceSettings, AdvertisingService
// (DesktopAdvertisingService), GameServicesClient (LocalGameServicesClient) and AndroidBridge
// (DesktopAndroidBridge). The game's service managers read them there and only there, so a test
// installs the scripted ones instead (ScriptedServices.hpp) and the managers cannot tell.
#include <string>

namespace zb {

class Engine;

struct ServiceSettings {
    std::string adsGameId;      // advertising game identifier: seven decimal digits
    std::string leaderboardId;  // leaderboard identifier issued by the game-services platform: 18 characters
    std::string storeUrl;       // the game's store page, put into share texts
    std::string adsMode;        // desktop adverts: "" (normal), "never-ready" or "fail"
    // The online leaderboard server ("http://host:port", with an optional path); empty: the local
    // board alone. From ZIMBAL_LEADERBOARD_URL unless a flag sets it.
    std::string leaderboardUrl = {};

    // Obviously fake values, so that a build that was never given real ones cannot be mistaken
    // for a configured one (and never talks to a real account).
    static constexpr const char* FAKE_ADS_GAME_ID = "0000000";
    static constexpr const char* FAKE_LEADERBOARD_ID = "FAKE-LEADERBOARD01";
    static constexpr const char* FAKE_STORE_URL = "https://store.example/zimbal";

    static ServiceSettings Defaults();
    // ZIMBAL_ADS_GAME_ID, ZIMBAL_LEADERBOARD_ID, ZIMBAL_STORE_URL; unset or empty: the fake default.
    static ServiceSettings FromEnvironment();
    // A non-empty flag wins over the environment, which wins over the fake default.
    static ServiceSettings FromFlags(const std::string& adsGameId, const std::string& leaderboardId,
                                     const std::string& storeUrl, const std::string& adsMode);

    // Each malformed value is logged ("Services: ...") and replaced by its fake default, so a typo
    // in a deployment shows up in the log instead of as adverts that silently never load.
    // Returns the number of values replaced.
    int Sanitize();

    // The settings installed in the current engine; the fake defaults when none are (or no engine runs).
    static const ServiceSettings& Current();
};

// Puts the settings and the desktop implementations of the advertising service, the game-services
// client and the Android bridge into the engine's service table (replacing any already there).
// The desktop advertising overlay, banner strip and leaderboard view are drawn by an object that
// survives scene loads; the local leaderboard file lives in the engine's persistent data directory.
void InstallDesktopServices(Engine& engine, const ServiceSettings& settings);

}  // namespace zb
