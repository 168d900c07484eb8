#include "engine/services/DesktopServices.hpp"

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Clipboard.hpp"
#include "engine/services/DesktopAdvertisingService.hpp"
#include "engine/services/DesktopAndroidBridge.hpp"
#include "engine/services/LocalGameServicesClient.hpp"

namespace zb {

namespace {

// Folds an unset variable into the empty string, so callers treat unset and empty alike; building
// a std::string from the null that getenv returns would be undefined.
std::string Environment(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// True for an empty string too, so the caller has to check the length itself.
bool AllDigits(const std::string& s)
{
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The loop variable is unsigned so that bytes of 0x80 and above, as in UTF-8 text, pass; as signed
// chars they would be negative and fail the first test. Spaces count as unprintable here.
bool Printable(const std::string& s)
{
    for (unsigned char c : s)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

// The local player's name on the leaderboard: the account name of whoever runs the game.
std::string LocalPlayerName()
{
    // The first non-empty variable wins, so an empty ZIMBAL_PLAYER_NAME falls through to USER.
    for (const char* var : {"ZIMBAL_PLAYER_NAME", "USER", "USERNAME"}) {
        std::string v = Environment(var);
        if (!v.empty()) return v;
    }
    return "Player";
}

}  // namespace

ServiceSettings ServiceSettings::Defaults() { return {FAKE_ADS_GAME_ID, FAKE_LEADERBOARD_ID, FAKE_STORE_URL, ""}; }

ServiceSettings ServiceSettings::FromEnvironment() { return FromFlags("", "", "", ""); }

ServiceSettings ServiceSettings::FromFlags(const std::string& adsGameId, const std::string& leaderboardId,
                                           const std::string& storeUrl, const std::string& adsMode)
{
    auto pick = [](const std::string& flag, const char* env, const char* fake) {
        if (!flag.empty()) return flag;
        std::string v = Environment(env);
        return v.empty() ? std::string(fake) : v;
    };
    ServiceSettings s;
    s.adsGameId = pick(adsGameId, "ZIMBAL_ADS_GAME_ID", FAKE_ADS_GAME_ID);
    s.leaderboardId = pick(leaderboardId, "ZIMBAL_LEADERBOARD_ID", FAKE_LEADERBOARD_ID);
    s.storeUrl = pick(storeUrl, "ZIMBAL_STORE_URL", FAKE_STORE_URL);
    s.adsMode = adsMode;
    s.leaderboardUrl = Environment("ZIMBAL_LEADERBOARD_URL");
    return s;
}

int ServiceSettings::Sanitize()
{
    int replaced = 0;
    auto check = [&](std::string& value, bool ok, const char* what, const char* fake) {
        if (ok) return;
        // The value itself stays out of the log: deployment settings do not belong in log files.
        Log::Error(std::string("Services: the ") + what + " given (" + std::to_string(value.size()) +
                   " characters) is malformed; using the fake default");
        value = fake;
        ++replaced;
    };
    check(adsGameId, adsGameId.size() == 7 && AllDigits(adsGameId), "advertising game identifier (seven digits)",
          FAKE_ADS_GAME_ID);
    check(leaderboardId, leaderboardId.size() == 18 && Printable(leaderboardId),
          "leaderboard identifier (18 characters)", FAKE_LEADERBOARD_ID);
    check(storeUrl, (storeUrl.rfind("https://", 0) == 0 || storeUrl.rfind("http://", 0) == 0) && Printable(storeUrl),
          "store page address (an http or https address)", FAKE_STORE_URL);
    const bool web = leaderboardUrl.rfind("http://", 0) == 0 || leaderboardUrl.rfind("https://", 0) == 0;
    if (!leaderboardUrl.empty() && (!web || !Printable(leaderboardUrl))) {
        Log::Error(
            "Services: the leaderboard server address must be an http or https address; the local board is used");
        leaderboardUrl.clear();
        ++replaced;
    }
    if (adsMode != "" && adsMode != "never-ready" && adsMode != "fail") {
        Log::Error("Services: the advert mode '" + adsMode + "' is unknown; adverts behave normally");
        adsMode.clear();
        ++replaced;
    }
    return replaced;
}

const ServiceSettings& ServiceSettings::Current()
{
    // Static, so the returned reference stays valid when nothing is installed.
    static const ServiceSettings defaults = Defaults();
    Engine* engine = Engine::CurrentOrNull();
    const ServiceSettings* installed = engine ? engine->GetService<ServiceSettings>() : nullptr;
    return installed ? *installed : defaults;
}

void InstallDesktopServices(Engine& engine, const ServiceSettings& settings)
{
    auto checked = std::make_unique<ServiceSettings>(settings);
    checked->Sanitize();

    DesktopAdvertisingOptions ads;
    if (checked->adsMode == "never-ready") ads.behaviour = DesktopAdvertisingOptions::Behaviour::NEVER_READY;
    if (checked->adsMode == "fail") ads.behaviour = DesktopAdvertisingOptions::Behaviour::ALWAYS_FAIL;

    const std::string url = checked->leaderboardUrl;
    engine.SetService<ServiceSettings>(std::move(checked));
    engine.SetService<AdvertisingService>(std::make_unique<DesktopAdvertisingService>(engine, ads));
    auto board = std::make_unique<LocalGameServicesClient>(engine, engine.persistentDataPath(), LocalPlayerName());
    if (!url.empty()) board->GoOnline(std::make_unique<OnlineBoard>(url, engine.persistentDataPath()));
    engine.SetService<GameServicesClient>(std::move(board));
    engine.SetService<AndroidBridge>(std::make_unique<DesktopAndroidBridge>([](const SharedIntent& share) {
        // The desktop's nearest thing to a share sheet: the text lands on the clipboard, ready to
        // paste; a screenshot share's picture stays where the game wrote it.
        if (!share.streamPath.empty()) Log::Info("Share: the screenshot is at " + share.streamPath);
        if (share.text.empty()) return std::string(share.streamPath.empty() ? "" : "Screenshot saved");
        if (!Clipboard::SetText(share.text)) {
            Log::Warning("Share: the clipboard refused '" + share.subject + "'");
            return std::string("Could not copy to the clipboard");
        }
        Log::Info("Share: '" + share.subject + "' (" + share.type + ") copied to the clipboard");
        return std::string(share.streamPath.empty() ? "Copied to the clipboard"
                                                    : "Copied to the clipboard, screenshot saved");
    }));
}

}  // namespace zb
