#pragma once
// The advertising service the game talks to: rewarded adverts by placement and one banner.
// Implementations: DesktopAdvertisingService (an in-game overlay), ScriptedAdvertisingService
// (tests). Result handlers are always called on the engine's main thread, exactly once per Show,
// and never from inside Show itself, so a handler may safely start another advert.
#include <functional>
#include <string>

namespace zb {

enum class ShowResult { Failed, Skipped, Finished };

enum class BannerPosition { TOP_LEFT, TOP_CENTER, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_CENTER, BOTTOM_RIGHT, CENTER };

const char* ToString(ShowResult result);

class AdvertisingService {
public:
    using ResultHandler = std::function<void(ShowResult)>;
    virtual ~AdvertisingService() = default;

    // May be called again with the same game identifier; a different one is logged and ignored.
    virtual void Initialize(const std::string& gameId) = 0;
    virtual bool isInitialized() const = 0;
    // True when an advert of the placement can be shown now.
    virtual bool IsReady(const std::string& placementId) const = 0;
    // Plays the advert; the handler later gets Failed, Skipped or Finished.
    virtual void Show(const std::string& placementId, ResultHandler handler) = 0;

    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& placementId) = 0;
    // destroy = true also frees the banner; a later ShowBanner makes a new one.
    virtual void HideBanner(bool destroy) = 0;
};

}  // namespace zb
