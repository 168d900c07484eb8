// The service managers live on the managers object, beside the screen managers, so that the
// panels' buttons (continue, coin advert, leaderboard, share) can be bound to them by name.
// A manager the panels already put there (to bind a button to it) is kept, not doubled, so the
// builders may run in either order.
#include "engine/core/GameObject.hpp"
#include "engine/services/ServiceOverlayLook.hpp"
#include "engine/ui/Camera.hpp"
#include "scene/Authoring.hpp"
#include "scene/SceneContext.hpp"
#include "src/services/AndroidShareUsing.hpp"
#include "src/services/BannerAdsManger.hpp"
#include "src/services/GooglePlayerManager.hpp"
#include "src/services/NubisAdsManager.hpp"

namespace {
template <class T>
T* Ensure(zb::GameObject& managers)
{
    T* existing = managers.GetComponent<T>();
    return existing ? existing : managers.AddComponent<T>();
}

// The desktop's advert player and leaderboard view in the game's own look, and what each rewarded
// placement earns in the player's words.
void DressServiceScreens()
{
    zb::ServiceOverlayLook& look = zb::ServiceOverlayLook::Current();
    look.backdrop = authoring::Rgb(11, 16, 38);
    look.ink = authoring::Rgb(20, 26, 51);
    look.accent = authoring::Rgb(255, 201, 40);
    look.font = "main";
    look.card = "panel";
    look.ribbon = "ribbon";
    look.button = "button_green";
    look.quietButton = "button_white";
    look.barTrack = "progress_bar_bg";
    look.barFill = "progress_bar_fill";
    look.glow = "glow";
    look.advertPicture = "ball03";
    look.rewards["onemore"] = "one more chance";
    look.rewards["GetGold"] = std::to_string(NubisAdsManager::COIN_REWARD_MIN) + " to " +
                              std::to_string(NubisAdsManager::COIN_REWARD_END - 1) + " coins";
}
}  // namespace

void BuildServices(SceneContext& ctx)
{
    DressServiceScreens();
    if (!ctx.managers) return;
    zb::GameObject& managers = *ctx.managers;
    Ensure<NubisAdsManager>(managers);
    Ensure<BannerAdsManger>(managers);
    Ensure<GooglePlayerManager>(managers);
    Ensure<AndroidShareUsing>(managers)->m_scamera = ctx.uiCamera;
}
