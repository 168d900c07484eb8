// The service managers live on the managers object, beside the screen managers, so that the
// panels' buttons (continue, coin advert, leaderboard, share) can be bound to them by name.
// A manager the panels already put there (to bind a button to it) is kept, not doubled, so the
// builders may run in either order.
#include "engine/core/GameObject.hpp"
#include "engine/ui/Camera.hpp"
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
}  // namespace

void BuildServices(SceneContext& ctx)
{
    if (!ctx.managers) return;
    zb::GameObject& managers = *ctx.managers;
    Ensure<NubisAdsManager>(managers);
    Ensure<BannerAdsManger>(managers);
    Ensure<GooglePlayerManager>(managers);
    Ensure<AndroidShareUsing>(managers)->m_scamera = ctx.uiCamera;
}
