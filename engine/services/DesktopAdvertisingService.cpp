#include "engine/services/DesktopAdvertisingService.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/services/PlatformOverlay.hpp"
#include "engine/services/ServiceOverlayLook.hpp"
#include "engine/ui/GUI.hpp"

namespace zb {

// The engine is kept by reference and used again in the destructor, so it must still be there when
// this service is destroyed.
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
    // An empty m_gameId is what isInitialized reads as "not initialised", so an empty identifier
    // cannot be stored.
    if (gameId.empty()) {
        Log::Warning("Adverts: an empty game identifier is refused");
        return;
    }
    // A repeated call leaves m_readyAt alone, so it does not start the load again.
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
    // The negative test is needed because the clock starts at 0, already past the -1 that
    // m_readyAt holds before Initialize.
    if (m_readyAt < 0 || m_clock < m_readyAt || placementId.empty()) return false;
    if (m_advert) return false;  // one advert at a time
    // A placement without an entry has not been shown yet, so only the first load holds it back.
    // The bound itself counts as ready: reloading until 6.0, it is ready at 6.0.
    auto it = m_reloadUntil.find(placementId);
    return it == m_reloadUntil.end() || m_clock >= it->second;
}

void DesktopAdvertisingService::Show(const std::string& placementId, ResultHandler handler)
{
    if (!IsReady(placementId)) {
        m_pending.push_back({std::move(handler), ShowResult::Failed});
        return;
    }
    // Set before the behaviour is looked at, so a show that is made to fail also costs a reload.
    // For an advert that plays, Finish later replaces this time with a later one.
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
    // DrawOverlay uses this text every frame, so it is put together once here.
    m_bannerCaption = "Advert banner - " + placementId;
}

// Without destroy the placement can still be read through bannerPlacement while the banner is
// hidden.
void DesktopAdvertisingService::HideBanner(bool destroy)
{
    m_bannerShown = false;
    if (destroy) m_bannerPlacement.clear();
}

const std::string& DesktopAdvertisingService::advertPlacement() const
{
    // Gives the returned reference something lasting to refer to when no advert is up. With an
    // advert, the reference points into m_advert and ends when Finish resets it.
    static const std::string none;
    return m_advert ? m_advert->placement : none;
}

void DesktopAdvertisingService::CloseAdvert()
{
    if (!m_advert) return;
    // Tick stops the countdown at exactly 0, so time left means closed early: a 5 second advert
    // closed after 3 has 2 left and is Skipped.
    Finish(m_advert->secondsLeft > 0 ? ShowResult::Skipped : ShowResult::Finished);
}

// Needs an advert in m_advert, which CloseAdvert has checked. Its placement and handler are taken
// out before the reset destroys them.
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
    // A handler may call Show, which can add to m_pending. With the list swapped out, the loop
    // walks a vector nobody else changes, and a result queued by a handler waits for the next
    // Tick.
    due.swap(m_pending);
    for (auto& p : due)
        if (p.handler) p.handler(p.result);

    // The clock moves after the handlers, so they see readiness as of the previous tick.
    m_clock += realSeconds;
    // Watched to the end, the advert stays to say what was earned; closing it then is Finished.
    if (m_advert) m_advert->secondsLeft = std::max(0.0f, m_advert->secondsLeft - realSeconds);
}

void DesktopAdvertisingService::Update() { Tick(Time::unscaledDeltaTime()); }

Rect DesktopAdvertisingService::BannerRect(BannerPosition position)
{
    // A 320 x 50 banner at the scale a 720-wide phone screen shows it.
    constexpr float w = 640, h = 100, screenW = 720, screenH = 1280;
    // Starts at the top centre, so each case changes only the coordinate that differs. The results
    // are x 0, 40 or 80 for left, centre and right, and y 0, 590 or 1180 for top, middle and
    // bottom.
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
    const ServiceOverlayLook& look = ServiceOverlayLook::Current();
    if (m_bannerShown && !look.bannerPicture.empty()) {
        const Rect r = BannerRect(m_bannerPosition);
        GUI::DrawSprite(r, look.card);
        if (look.card.empty()) GUI::DrawRect(r, Color{0.93f, 0.94f, 0.97f, 1});
        GUI::DrawSprite({r.x + 16, r.y + 10, 240, 80}, look.bannerPicture);
        look.Text({r.x + 270, r.y + 10, r.width - 290, r.height - 20}, look.bannerLine, 28, look.ink, TextAlign::Center,
                  true);
    } else if (m_bannerShown) {
        GUI::SetFontSize(28);
        GUI::Box(BannerRect(m_bannerPosition), m_bannerCaption);
    }
    if (m_advert) DrawAdvert(look);
    GUI::SetFontSize(24);
    GUI::SetContentColor(Color::White());
    GUI::SetAlignment(TextAlign::Left);
    GUI::SetButtonSprite("");
    GUI::SetFont("");
}

void DesktopAdvertisingService::DrawAdvert(const ServiceOverlayLook& look)
{
    const bool watched = m_advert->secondsLeft <= 0;
    const std::string reward = look.RewardOf(m_advert->placement);

    // The whole game area, opaque, as a phone's advert player takes the screen.
    GUI::DrawRect({0, 0, 720, 1280}, look.backdrop);
    look.Text({40, 62, 340, 44}, "SAMPLE ADVERT", 28, look.accent, TextAlign::Left, true);

    // The close button is there from the first frame; before the end it says what closing costs.
    GUI::SetFont(look.font);
    GUI::SetFontSize(34);
    GUI::SetContentColor(watched ? Color::White() : look.ink);
    GUI::SetButtonSprite(watched ? look.button : look.quietButton);
    if (GUI::Button({440, 40, 240, 90}, watched ? "COLLECT" : "CLOSE")) CloseAdvert();
    if (!watched) look.Text({300, 136, 380, 36}, "Closing now gives no reward", 24, look.text, TextAlign::Right, false);

    // A pretend advert of the game's own art: nothing is sold and nothing leaves the machine.
    GUI::DrawSprite({60, 200, 600, 720}, look.card);
    // A look without card art gets a plain light panel of the same size.
    if (look.card.empty()) GUI::DrawRect({60, 200, 600, 720}, Color{0.93f, 0.94f, 0.97f, 1});
    // The glow and the picture share the centre (360, 430), so moving one means moving the other.
    GUI::DrawSprite({160, 230, 400, 400}, look.glow, Color{look.accent.r, look.accent.g, look.accent.b, 0.8f});
    GUI::DrawSprite({250, 320, 220, 220}, look.advertPicture);
    look.Text({60, 640, 600, 80}, "BOUNCE FIZZ", 64, look.ink, TextAlign::Center, true);
    look.Text({60, 730, 600, 44}, "The soda that never stops bouncing", 30, look.ink, TextAlign::Center, false);
    look.Text({60, 850, 600, 36}, "A pretend product, drawn for this game", 22,
              Color{look.ink.r, look.ink.g, look.ink.b, 0.6f}, TextAlign::Center, false);

    // The countdown and its bar; at the end, what was earned.
    const float total = std::max(0.01f, m_options.advertSeconds);
    // The share of the advert already played: with 2 of 5 seconds left it is 0.6. The floor of
    // 0.01 on the total keeps the division defined when adverts are set to last 0 seconds.
    const float done = std::clamp(1.0f - m_advert->secondsLeft / total, 0.0f, 1.0f);
    if (watched) {
        look.Text({60, 950, 600, 56}, "Reward earned!", 40, look.accent, TextAlign::Center, true);
        look.Text({60, 1100, 600, 44}, "You get " + reward, 32, look.text, TextAlign::Center, true);
    } else {
        // Rounded up, so the text does not read 0 while time is left: 4.2 seconds shows as 5, and
        // 0.1 as 1.
        int seconds = static_cast<int>(std::ceil(m_advert->secondsLeft));
        look.Text({60, 960, 600, 50}, "Reward in " + std::to_string(seconds) + " s", 36, look.text, TextAlign::Center,
                  true);
        look.Text({60, 1100, 600, 40}, "Watch to the end for: " + reward, 28, look.accent, TextAlign::Center, false);
    }
    const Rect track{110, 1036, 500, 36};
    GUI::DrawSprite(track, look.barTrack);
    if (look.barTrack.empty()) GUI::DrawRect(track, Color{1, 1, 1, 0.2f});
    // A sliced fill narrower than its two ends would fold over; it starts once it has room.
    const float fill = track.width * done;
    // The track is 500 wide and 36 high, so the fill first appears at a share of 0.072, which is
    // 0.36 seconds into a 5 second advert.
    if (fill >= track.height) {
        GUI::DrawSprite({track.x, track.y, fill, track.height}, look.barFill);
        if (look.barFill.empty()) GUI::DrawRect({track.x, track.y, fill, track.height}, look.accent);
    }
}

}  // namespace zb
