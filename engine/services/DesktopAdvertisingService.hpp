#pragma once
// Adverts on the desktop: a rewarded advert is an opaque screen over the whole game, a pretend
// advert of the game's own art (ServiceOverlayLook) with a countdown, a progress bar and a close
// button from the first frame. Closed early it reports Skipped; watched to the end it says what
// was earned and reports Finished when the player collects it. A placement is
// ready loadSeconds after Initialize and again loadSeconds after each advert it showed. The
// banner is a strip drawn at its position (top centre for the game). Time here is real time: an
// advert plays on while the game's time scale is 0.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.hpp"
#include "engine/services/AdvertisingService.hpp"
#include "engine/services/ServiceOverlay.hpp"
#include "engine/ui/GUI.hpp"

namespace zb {

class Engine;
struct ServiceOverlayLook;

struct DesktopAdvertisingOptions {
    enum class Behaviour {
        NORMAL,       // ready after the load, plays the overlay
        NEVER_READY,  // no placement ever becomes ready
        ALWAYS_FAIL,  // placements read ready, but every Show reports Failed
    };
    Behaviour behaviour = Behaviour::NORMAL;
    float loadSeconds = 1.0f;    // real seconds from Initialize (or the last advert) to ready
    float advertSeconds = 5.0f;  // real seconds an advert runs before it counts as watched
};

class DesktopAdvertisingService final : public AdvertisingService, public EngineSystem, public ServiceOverlay {
public:
    // Registers itself with the engine's frame (and, with a window, its overlay); the engine's
    // service table owns it: engine.SetService<AdvertisingService>(std::make_unique<...>(engine, o)).
    DesktopAdvertisingService(Engine& engine, DesktopAdvertisingOptions options);
    ~DesktopAdvertisingService() override;

    void Initialize(const std::string& gameId) override;
    bool isInitialized() const override { return !m_gameId.empty(); }
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId, ResultHandler handler) override;
    void SetBannerPosition(BannerPosition position) override { m_bannerPosition = position; }
    void ShowBanner(const std::string& placementId) override;
    void HideBanner(bool destroy) override;

    // Advances the clocks by real seconds and delivers results (the engine calls it every frame).
    void Tick(float realSeconds);
    void Update() override;
    void DrawOverlay() override;
    bool BlocksInput() const override { return m_advert.has_value(); }
    // Escape closes the advert (skipped while its countdown runs); Enter collects it once watched.
    bool Back() override
    {
        if (!m_advert) return false;
        CloseAdvert();
        return true;
    }
    bool Confirm() override
    {
        if (!advertWatched()) return false;
        CloseAdvert();
        return true;
    }

    // Where the banner strip is drawn, in GUI space (720 x 1280, origin top left).
    static Rect BannerRect(BannerPosition position);

    // The advert on screen, for the overlay and for tests.
    bool advertShowing() const { return m_advert.has_value(); }
    const std::string& advertPlacement() const;
    float advertSecondsLeft() const { return m_advert ? m_advert->secondsLeft : 0.0f; }
    // The overlay's close button: Skipped while the countdown runs, Finished once it has run out.
    void CloseAdvert();
    // The countdown has run out and the advert waits to be collected.
    bool advertWatched() const { return m_advert && m_advert->secondsLeft <= 0; }

    bool bannerShowing() const { return m_bannerShown; }
    const std::string& bannerPlacement() const { return m_bannerPlacement; }
    BannerPosition bannerPosition() const { return m_bannerPosition; }
    const DesktopAdvertisingOptions& options() const { return m_options; }

private:
    struct Advert {
        std::string placement;
        ResultHandler handler;
        float secondsLeft = 0;
    };
    struct Pending {
        ResultHandler handler;
        ShowResult result;
    };
    void Finish(ShowResult result);
    void DrawAdvert(const ServiceOverlayLook& look);

    Engine& m_engine;
    DesktopAdvertisingOptions m_options;
    std::string m_gameId;
    double m_clock = 0;                           // real seconds since this service was made
    double m_readyAt = -1;                        // when every placement first becomes ready; -1 before Initialize
    std::map<std::string, double> m_reloadUntil;  // placement -> not ready before this time
    std::optional<Advert> m_advert;
    std::vector<Pending> m_pending;  // results waiting for the next frame
    BannerPosition m_bannerPosition = BannerPosition::BOTTOM_CENTER;
    bool m_bannerShown = false;
    std::string m_bannerPlacement;
    std::string m_bannerCaption;  // drawn every frame the banner shows
};

}  // namespace zb
