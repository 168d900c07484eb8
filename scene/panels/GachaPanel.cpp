// The draw: the capsule machine, the coins and the draw button. The machine's animation turns the
// knob, shakes the machine, drops a capsule that flies to the middle, wobbles and bursts open on
// the won skin in a fan of light (the reveal event), then settles on the result (the end event).
// The reveal itself (the prize popping up, the light and the name fading in) is the effect
// sequence "DrawReveal", started by a hook on the reveal event.
#include <utility>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "scene/SceneContext.hpp"
#include "scene/panels/PanelBuild.hpp"
#include "src/screens/GachaAnimation.hpp"
#include "src/screens/GachaManager.hpp"
#include "src/screens/GameMode.hpp"

namespace panels {

namespace {
using zb::AnimProperty;

// Key builders: one value of the track's kind at a time.
zb::AnimationKeyframe Vec(float t, float x, float y)
{
    zb::AnimationKeyframe k;
    k.time = t;
    k.vector = {x, y, 0};
    return k;
}
// Equal x and y keep the picture's shape, and z stays 1, so a scale key such as 0.45 makes the
// object smaller without touching its depth axis.
zb::AnimationKeyframe Uni(float t, float s)
{
    zb::AnimationKeyframe k;
    k.time = t;
    k.vector = {s, s, 1};
    return k;
}
// Fills the single number used by rotation and alpha tracks; the vector and the shown flag keep
// their defaults, so such a key suits only those kinds of track.
zb::AnimationKeyframe Num(float t, float v)
{
    zb::AnimationKeyframe k;
    k.time = t;
    k.value = v;
    return k;
}
zb::AnimationKeyframe On(float t, bool shown)
{
    zb::AnimationKeyframe k;
    k.time = t;
    k.active = shown;
    return k;
}

// The path is the child's name below the machine object, with a slash for a deeper level, as in
// "Capsule/Top". It has to match the names given to the nodes in BuildGachaPanel; a node renamed
// there needs its tracks renamed here too. The strings and keys come by value and are moved on, so
// no list is copied twice.
zb::AnimationTrack Track(std::string path, AnimProperty property, std::vector<zb::AnimationKeyframe> keys)
{
    zb::AnimationTrack track;
    track.path = std::move(path);
    track.property = property;
    track.keys = std::move(keys);
    return track;
}

// The operation is given as text, so the compiler can't notice when the target's method is
// renamed; change both together.
zb::AnimationEvent Event(float t, zb::Component* target, const char* operation)
{
    zb::AnimationEvent e;
    e.time = t;
    e.call.target = target;
    e.call.operation = operation;
    return e;
}

// Positions below the machine (its centre at the machine object's origin).
constexpr float CHUTE_Y = -160;  // the chute's mouth
// The rays and the prize are placed at this height as well, so the capsule's flight ends exactly
// where the prize appears.
constexpr float STAGE_Y = 70;    // where the capsule opens, in front of the dome

zb::AnimationClip IdleClip()
{
    zb::AnimationClip clip;
    clip.name = "Idle";
    clip.length = 2.4f;
    // One bob as the machine comes up, then it rests: a draw screen left alone is not redrawn.
    clip.loop = false;
    clip.tracks = {
        Track("Body", AnimProperty::LocalPosition, {Vec(0, 0, 0), Vec(1.2f, 0, 6), Vec(2.4f, 0, 0)}),
        Track("Handle", AnimProperty::RotationZ, {Num(0, 0)}),
        Track("Capsule", AnimProperty::Active, {On(0, false)}),
        Track("Rays", AnimProperty::Active, {On(0, false)}),
        Track("Prize", AnimProperty::Active, {On(0, false)}),
        Track("PrizeName", AnimProperty::Active, {On(0, false)}),
    };
    return clip;
}

// Times run in seconds from the start of the draw. The body shakes until 0.75 and the knob turns
// until 0.9, when the capsule appears at the chute, small at 0.45. It drops from -160 to -200 by
// 1.1, flies up to 70 while growing to 1.5 by 1.6, wobbles until 2.0, and then its halves part and
// fade within 0.3 seconds. The knob's full turn of -360 ends at the angle it began with. Keys at
// time 0 close the halves again, which the previous draw left apart and transparent.
zb::AnimationClip DrawClip(zb::Component* hooks)
{
    // The tracks and the reveal event share this time, so moving it shifts the burst, the rays,
    // the prize and the event together. The wobble's keys are plain numbers up to 1.9 and have to
    // stay before it.
    constexpr float OPEN = 2.0f;  // the capsule bursts: the reveal
    constexpr float END = 2.8f;
    zb::AnimationClip clip;
    clip.name = "Draw";
    clip.length = END;
    clip.loop = false;
    clip.tracks = {
        Track("Body", AnimProperty::LocalPosition,
              {Vec(0, 0, 0), Vec(0.15f, -9, 0), Vec(0.3f, 9, 0), Vec(0.45f, -9, 0), Vec(0.6f, 9, 0), Vec(0.75f, 0, 0)}),
        Track("Handle", AnimProperty::RotationZ, {Num(0, 0), Num(0.9f, -360)}),
        Track("Capsule", AnimProperty::Active, {On(0, false), On(0.9f, true)}),
        Track("Capsule", AnimProperty::LocalPosition,
              {Vec(0.9f, 0, CHUTE_Y), Vec(1.1f, 0, CHUTE_Y - 40), Vec(1.6f, 0, STAGE_Y)}),
        Track("Capsule", AnimProperty::LocalScale, {Uni(0.9f, 0.45f), Uni(1.1f, 0.45f), Uni(1.6f, 1.5f)}),
        Track("Capsule", AnimProperty::RotationZ,
              {Num(1.6f, 0), Num(1.7f, 14), Num(1.8f, -14), Num(1.9f, 14), Num(OPEN, 0)}),
        Track("Capsule/Top", AnimProperty::LocalPosition, {Vec(0, 0, 32), Vec(OPEN, 0, 32), Vec(OPEN + 0.3f, 0, 150)}),
        Track("Capsule/Top", AnimProperty::WidgetAlpha, {Num(0, 1), Num(OPEN, 1), Num(OPEN + 0.3f, 0)}),
        Track("Capsule/Bottom", AnimProperty::LocalPosition,
              {Vec(0, 0, -32), Vec(OPEN, 0, -32), Vec(OPEN + 0.3f, 0, -150)}),
        Track("Capsule/Bottom", AnimProperty::WidgetAlpha, {Num(0, 1), Num(OPEN, 1), Num(OPEN + 0.3f, 0)}),
        Track("Rays", AnimProperty::Active, {On(0, false), On(OPEN, true)}),
        Track("Rays", AnimProperty::RotationZ, {Num(OPEN, 0), Num(END, 40)}),
        Track("Prize", AnimProperty::Active, {On(0, false), On(OPEN, true)}),
        Track("PrizeName", AnimProperty::Active, {On(0, false), On(OPEN + 0.3f, true)}),
    };
    // The reveal event comes 0.3 seconds before the name's object is switched on, and the end
    // event sits on the clip's last moment.
    clip.events = {Event(OPEN, hooks, "SetGachaName"), Event(END, hooks, "EndGachaAni")};
    return clip;
}

// Takes over from the draw's last picture: the rays start at 40 degrees, where the draw stops
// them, and turn on to 400. That is one full turn, so the angle at the end equals the one at the
// start and the loop doesn't jump. The prize swells to 1.07 and back in the same 6 seconds.
zb::AnimationClip ResultClip()
{
    zb::AnimationClip clip;
    clip.name = "Result";
    clip.length = 6;
    clip.loop = true;
    clip.tracks = {
        Track("Capsule", AnimProperty::Active, {On(0, false)}),
        Track("Rays", AnimProperty::Active, {On(0, true)}),
        Track("Rays", AnimProperty::WidgetAlpha, {Num(0, 0.85f)}),
        Track("Rays", AnimProperty::RotationZ, {Num(0, 40), Num(6, 400)}),
        Track("Prize", AnimProperty::Active, {On(0, true)}),
        Track("Prize", AnimProperty::LocalScale, {Uni(0, 1), Uni(3, 1.07f), Uni(6, 1)}),
        Track("PrizeName", AnimProperty::Active, {On(0, true)}),
        Track("PrizeName", AnimProperty::WidgetAlpha, {Num(0, 1)}),
    };
    return clip;
}
}  // namespace

void BuildGachaPanel(SceneContext& ctx)
{
    zb::GameObject* panel = ctx.panels[GameMode::GACHA];
    auto* gacha = panel->AddComponent<GachaManager>();

    Backdrop("Backdrop", panel, NAVY, DEPTH_BACKDROP);
    SpriteNode("Glow", panel, {0, 80}, "glow", 720, 720, DEPTH_BACKDROP + 1, Rgb(255, 75, 92, 70));
    Ribbon(panel, {0, 540}, "DRAW", Rgb(255, 159, 28), 380);
    SpriteNode("CoinFrame", panel, {0, 430}, "score_frame", 260, 70, DEPTH_DECOR, NAVY_LIGHT, true);
    gacha->m_coin = CoinCounter("Coins", panel, {-30, 430}, 38, zb::Color::White());

    // Dims everything but the reveal from the moment the capsule opens until done.
    zb::Sprite* shade = Backdrop("Shade", panel, Rgb(0, 0, 0, 190), DEPTH_OVERLAY);
    gacha->m_blackBG = &shade->gameObject();
    shade->gameObject().SetActive(false);

    zb::GameObject* machine = Node("Machine", panel, {0, 30});
    SpriteNode("Body", machine, {0, 0}, "gacha_machine", 360, 480, DEPTH_CONTENT);
    SpriteNode("Handle", machine, {0, -90}, "gacha_handle", 96, 96, DEPTH_CONTENT + 1);
    zb::GameObject* capsule = Node("Capsule", machine, {0, CHUTE_Y});
    SpriteNode("Top", capsule, {0, 32}, "capsule_top", 128, 64, DEPTH_OVERLAY_CONTENT + 1);
    SpriteNode("Bottom", capsule, {0, -32}, "capsule_bottom", 128, 64, DEPTH_OVERLAY_CONTENT + 1);
    capsule->SetActive(false);
    zb::Sprite* rays = SpriteNode("Rays", machine, {0, STAGE_Y}, "light_rays", 460, 460, DEPTH_OVERLAY_CONTENT, GOLD);
    rays->gameObject().SetActive(false);
    gacha->m_ballSprite = SpriteNode("Prize", machine, {0, STAGE_Y}, "ball01", 200, 200, DEPTH_OVERLAY_CONTENT + 2);
    gacha->m_ballSprite->gameObject().SetActive(false);
    gacha->m_ballName = LabelNode("PrizeName", machine, {0, STAGE_Y - 190}, "", 54, DEPTH_OVERLAY_CONTENT + 2);
    gacha->m_ballName->gameObject().SetActive(false);

    auto* hooks = machine->AddComponent<GachaAnimation>();
    auto* animator = machine->AddComponent<zb::Animator>();
    animator->AddClip(IdleClip());
    animator->AddClip(DrawClip(hooks));
    animator->AddClip(ResultClip());
    animator->AddState("Idle", "Idle");
    animator->AddState("Draw", "Draw");
    animator->AddState("Result", "Result");
    animator->AddTransition("", "GetStart", "Draw");
    animator->AddTransition("", "SetInit", "Idle");
    animator->SetNextStateOnEnd("Draw", "Result");
    animator->SetDefaultState("Idle");
    hooks->animator = animator;
    gacha->m_ani = hooks;

    gacha->m_buttonGet = PushButton("DrawButton", panel, {0, -420}, 400, 130, "button_orange", "DRAW 100", "coin_icon",
                                    gacha, "OnButtonStartGacha");
    PriceRule(gacha->m_buttonGet.get(), "button_orange", gacha->m_coin.get(), "A draw");
    gacha->m_buttonGetDone = PushButton("DoneButton", panel, {0, -420}, 400, 130, "button_green", "OK", "check_icon",
                                        gacha, "OnButtonDone", DEPTH_OVERLAY_BUTTON);
    gacha->m_buttonGetDone->SetActive(false);
    gacha->m_buttonBack = RoundButton("BackButton", panel, {-280, 540}, "round_button", "back_icon", "", gacha,
                                      "OnButtonBack", DEPTH_OVERLAY_BUTTON);
}

}  // namespace panels
