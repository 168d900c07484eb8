// The title: the chosen background behind the logo and the chosen ball skin, Play, the two shops
// with their new-item badges, the leaderboard and sharing, and the version in the corner.
#include "engine/ui/CoverScreen.hpp"
#include "engine/ui/TweenAlpha.hpp"
#include "engine/ui/TweenPosition.hpp"
#include "engine/ui/TweenScale.hpp"
#include "scene/SceneContext.hpp"
#include "scene/panels/PanelBuild.hpp"
#include "src/screens/GameMode.hpp"
#include "src/screens/TitleIdle.hpp"
#include "src/services/AndroidShareUsing.hpp"
#include "src/services/GooglePlayerManager.hpp"
#include "src/uieff/UIEffPlayOnShow.hpp"

namespace panels {

namespace {
// A "NEW" badge on a shop button; it fades in whenever the switcher lights it, and its effect
// sequence gives it a pulse.
zb::TweenAlpha* Badge(zb::GameObject* button, const char* pulse)
{
    zb::Sprite* badge = SpriteNode("Badge", button, {44, 50}, "new_badge", 80, 44, DEPTH_BADGE);
    // Clear from the start, matching the fade's from value, so the badge is not drawn opaque
    // before the tween has run.
    badge->SetAlpha(0);
    auto* fade = badge->gameObject().AddComponent<zb::TweenAlpha>();
    fade->from = 0;
    fade->to = 1;
    fade->duration = 0.35f;
    fade->method = zb::Tween::Method::EaseOut;
    // The fade stays off and the object inactive. Showing the badge takes both steps, activating
    // the object and enabling the returned tween, since the object alone still has alpha 0.
    fade->SetEnabled(false);
    badge->gameObject().AddComponent<UIEffPlayOnShow>()->m_effName = pulse;
    badge->gameObject().SetActive(false);
    return fade;
}
}  // namespace

void BuildTitlePanel(SceneContext& ctx, GameMode& mode)
{
    zb::GameObject* title = ctx.panels[GameMode::TITLE];

    mode.m_mainSpriteBG = SpriteNode("Background", title, {0, 0}, "bg01", 720, 1280, DEPTH_BACKDROP);
    mode.m_mainSpriteBG->gameObject().AddComponent<zb::CoverScreen>();
    Backdrop("Shade", title, Rgb(11, 16, 38, 90), DEPTH_BACKDROP + 1);

    zb::Sprite* logo = SpriteNode("Logo", title, {0, 400}, "title_logo", 600, 200, DEPTH_DECOR);
    auto* drift = logo->gameObject().AddComponent<zb::TweenPosition>();
    drift->from = {0, 400, 0};
    drift->to = {0, 414, 0};
    drift->duration = 1.6f;
    drift->style = zb::Tween::Style::PingPong;
    drift->method = zb::Tween::Method::EaseInOut;
    drift->ignoreTimeScale = true;

    // The chosen skin, breathing slowly on a glow.
    zb::GameObject* hero = Node("Hero", title, {0, 110});
    SpriteNode("Glow", hero, {0, 0}, "glow", 300, 300, DEPTH_DECOR, Rgb(120, 170, 255, 150));
    zb::GameObject* pulse = Node("Pulse", hero);
    auto* breathe = pulse->AddComponent<zb::TweenScale>();
    breathe->from = {1, 1, 1};
    breathe->to = {1.08f, 1.08f, 1};
    breathe->duration = 1.1f;
    breathe->style = zb::Tween::Style::PingPong;
    breathe->method = zb::Tween::Method::EaseInOut;
    breathe->ignoreTimeScale = true;
    mode.m_mainSprite = SpriteNode("Ball", pulse, {0, 0}, "ball01", 180, 180, DEPTH_CONTENT);
    auto* idle = title->AddComponent<TitleIdle>();
    idle->m_motion.push_back(drift);
    idle->m_motion.push_back(breathe);

    // The best score under the hero, over the Play button.
    zb::GameObject* best = Node("Best", title, {0, -55});
    SpriteNode("Frame", best, {0, 0}, "score_frame", 300, 60, DEPTH_CONTENT - 1, NAVY, true);
    SpriteNode("Icon", best, {-110, 0}, "star_icon", 40, 40, DEPTH_CONTENT, GOLD);
    mode.m_bestText = LabelNode("Text", best, {16, 2}, "BEST 0", 34, DEPTH_CONTENT, GOLD);
    mode.m_bestText->SetOverflow(zb::Label::Overflow::ShrinkContent);
    mode.m_bestText->SetDimensions(200, 44);
    best->SetActive(false);
    mode.m_best = best;

    PushButton("PlayButton", title, {0, -170}, 380, 140, "button_green", "PLAY", "play_icon", &mode, "OnButtonPlay");

    zb::GameObject* ballShop = RoundButton("BallShopButton", title, {-255, -390}, "round_button", "ball_icon", "BALLS",
                                           &mode, "OnButtonChange");
    zb::GameObject* bgShop =
        RoundButton("BgShopButton", title, {-85, -390}, "round_button", "bg_icon", "SCENES", &mode, "OnButtonBgChange");
    mode.m_new[0] = Badge(ballShop, "BadgePulseBall");
    mode.m_new[1] = Badge(bgShop, "BadgePulseBg");

    RoundButton("LeaderboardButton", title, {85, -390}, "round_button_orange", "leaderboard_icon", "RANKING",
                EnsureManager<GooglePlayerManager>(ctx.managers), "OnShowLeaderBoard");
    RoundButton("ShareButton", title, {255, -390}, "round_button_green", "share_icon", "SHARE",
                EnsureManager<AndroidShareUsing>(ctx.managers), "OnButtonScoreShare");

    zb::Label* version = LabelNode("Version", title, {340, -610}, "", 24, DEPTH_CONTENT, Rgb(255, 255, 255, 170));
    version->SetPivot(zb::Widget::Pivot::Right);
    version->SetAlignment(zb::Label::Alignment::Right);
    mode.m_ver = version;

    zb::GameObject* quitHint = Node("QuitHint", title, {0, -520});
    SpriteNode("Frame", quitHint, {0, 0}, "score_frame", 440, 60, DEPTH_OVERLAY, NAVY_LIGHT, true);
#ifdef __EMSCRIPTEN__
    const char* quitText = "Press Back again to leave";  // a phone's Back button, or Esc
#else
    const char* quitText = "Press Esc again to quit";
#endif
    LabelNode("Text", quitHint, {0, 2}, quitText, 28, DEPTH_OVERLAY_CONTENT);
    quitHint->SetActive(false);
}

}  // namespace panels
