#include "engine/services/DesktopAdvertisingService.hpp"

#include <cmath>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/services/PlatformOverlay.hpp"
#include "engine/ui/GUI.hpp"

namespace zb {

DesktopAdvertisingService::DesktopAdvertisingService(Engine& engine, DesktopAdvertisingOptions options)
    : m_engine(engine), m_options(options)
{
    m_engine.AddSystem(this);
    PlatformOverlay::Attach(*this);
}

DesktopAdvertisingService::~DesktopAdvertisingService()
{
    PlatformOverlay::Detach(*this);
    m_engine.RemoveSystem(this);
}

void DesktopAdvertisingService::Initialize(const std::string& gameId)
{
    if (gameId.empty()) {
        Log::Warning("Adverts: an empty game identifier is refused");
        return;
    }
    if (!m_gameId.empty()) {
        if (gameId != m_gameId)
            Log::Warning("Adverts: already initialised with another game identifier; the first one stays");
        return;
    }
    m_gameId = gameId;
    m_readyAt = m_clock + m_options.loadSeconds;
}

bool DesktopAdvertisingService::IsReady(const std::string& placementId) const
{
    if (m_options.behaviour == DesktopAdvertisingOptions::Behaviour::NEVER_READY) return false;
    if (m_readyAt < 0 || m_clock < m_readyAt || placementId.empty()) return false;
    if (m_advert) return false;  // one advert at a time
    auto it = m_reloadUntil.find(placementId);
    return it == m_reloadUntil.end() || m_clock >= it->second;
}

void DesktopAdvertisingService::Show(const std::string& placementId, ResultHandler handler)
{
    if (!IsReady(placementId)) {
        m_pending.push_back({std::move(handler), ShowResult::Failed});
        return;
    }
    m_reloadUntil[placementId] = m_clock + m_options.loadSeconds;
    if (m_options.behaviour == DesktopAdvertisingOptions::Behaviour::ALWAYS_FAIL) {
        m_pending.push_back({std::move(handler), ShowResult::Failed});
        return;
    }
    m_advert = Advert{placementId, std::move(handler), m_options.advertSeconds};
}

void DesktopAdvertisingService::ShowBanner(const std::string& placementId)
{
    m_bannerShown = true;
    m_bannerPlacement = placementId;
    m_bannerCaption = "Advert banner - " + placementId;
}

void DesktopAdvertisingService::HideBanner(bool destroy)
{
    m_bannerShown = false;
    if (destroy) m_bannerPlacement.clear();
}

const std::string& DesktopAdvertisingService::advertPlacement() const
{
    static const std::string none;
    return m_advert ? m_advert->placement : none;
}

void DesktopAdvertisingService::CloseAdvert()
{
    if (!m_advert) return;
    Finish(m_advert->secondsLeft > 0 ? ShowResult::Skipped : ShowResult::Finished);
}

void DesktopAdvertisingService::Finish(ShowResult result)
{
    // The next advert of this placement starts loading once this one is off the screen.
    m_reloadUntil[m_advert->placement] = m_clock + m_options.loadSeconds;
    m_pending.push_back({std::move(m_advert->handler), result});
    m_advert.reset();
}

void DesktopAdvertisingService::Tick(float realSeconds)
{
    // Results queued last frame go out first, so a handler never runs inside Show.
    std::vector<Pending> due;
    due.swap(m_pending);
    for (auto& p : due)
        if (p.handler) p.handler(p.result);

    m_clock += realSeconds;
    if (m_advert) {
        m_advert->secondsLeft -= realSeconds;
        if (m_advert->secondsLeft <= 0) {
            m_advert->secondsLeft = 0;
            Finish(ShowResult::Finished);
        }
    }
}

void DesktopAdvertisingService::Update() { Tick(Time::unscaledDeltaTime()); }

Rect DesktopAdvertisingService::BannerRect(BannerPosition position)
{
    // A 320 x 50 banner at the scale a 720-wide phone screen shows it.
    constexpr float w = 640, h = 100, screenW = 720, screenH = 1280;
    float x = (screenW - w) / 2, y = 0;
    switch (position) {
        case BannerPosition::TOP_LEFT:
            x = 0;
            break;
        case BannerPosition::TOP_CENTER:
            break;
        case BannerPosition::TOP_RIGHT:
            x = screenW - w;
            break;
        case BannerPosition::BOTTOM_LEFT:
            x = 0;
            y = screenH - h;
            break;
        case BannerPosition::BOTTOM_CENTER:
            y = screenH - h;
            break;
        case BannerPosition::BOTTOM_RIGHT:
            x = screenW - w;
            y = screenH - h;
            break;
        case BannerPosition::CENTER:
            y = (screenH - h) / 2;
            break;
    }
    return {x, y, w, h};
}

void DesktopAdvertisingService::DrawOverlay()
{
    int size = GUI::fontSize();
    if (m_bannerShown) {
        GUI::SetFontSize(28);
        GUI::Box(BannerRect(m_bannerPosition), m_bannerCaption);
    }
    if (m_advert) {
        // The whole screen, as a phone's advert player takes it.
        GUI::SetFontSize(40);
        GUI::Box({0, 0, 720, 1280}, "");
        GUI::Label({60, 420, 600, 80}, "Advert: " + m_advert->placement);
        int seconds = static_cast<int>(std::ceil(m_advert->secondsLeft));
        GUI::Label({60, 520, 600, 80}, "Reward in " + std::to_string(seconds) + " s");
        if (GUI::Button({560, 40, 120, 90}, "X")) CloseAdvert();
    }
    GUI::SetFontSize(size);
}

}  // namespace zb
