// Placing beside a widget, centring an icon and its text, the button caption and the animator
// driver.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Texture.hpp"
#include "src/framework/ImgLabelCenter.hpp"
#include "src/framework/QVAni.hpp"
#include "src/framework/QVButton.hpp"
#include "src/framework/RePos.hpp"

namespace {

using Pivot = zb::Widget::Pivot;
using Dir = RePos::Dir;
using ObjType = RePos::ObjType;

// Runs the small UI components on real objects, setting their public fields and reading back
// positions, text or animation state. RePos and ImgLabelCenter do their work during a frame, so
// those tests set the fields, step the engine and then look at the local position. QVButton and
// QVAni are called directly, first with their label or animator absent and then with it present.
// Labels made here use ClampContent with a set width, so the expected positions can be worked out
// from that number and not from the text.
zb::Label* FixedLabel(zb::GameObject* go, int width)
{
    auto* label = go->AddComponent<zb::Label>();
    label->SetOverflow(zb::Label::Overflow::ClampContent);
    label->SetWidth(width);
    return label;
}

}  // namespace

TEST(RePos, StandsBesideTheTargetByPivotAndSide)
{
    enum class Kind { SPRITE_100_AT_HALF_SCALE, LABEL_33, TEXTURE_40, NO_WIDGET };
    struct Case {
        const char* what;
        Kind kind;
        // Kept apart from kind so that a case can ask for one widget type on a target that holds
        // another, which must count as width 0.
        ObjType type;
        Pivot pivot;
        Dir dir;
        float expectedX;  // the target stands at x 10; pos is 20; NAN: the object stays put
    };
    // Doubles as the badge's starting x, so one comparison covers both the cases that move and
    // those that must not.
    const float STAYS = -999;
    // The result is the target's x plus pos, shifted by the part of the width lying on the chosen
    // side of the pivot. The sprite is 100 * 0.5 = 50 wide: a centre pivot shifts by 25 either
    // way, a right pivot by 50 to the left and by 0 to the right. Left of a left pivot is the one
    // row where pos is subtracted, giving -10. Half of 33 is taken as a whole number, 16.
    const Case cases[] = {
        {"sprite left pivot, left", Kind::SPRITE_100_AT_HALF_SCALE, ObjType::SPRITE, Pivot::Left, Dir::LEFT, 10 - 20},
        {"sprite left pivot, right", Kind::SPRITE_100_AT_HALF_SCALE, ObjType::SPRITE, Pivot::Left, Dir::RIGHT,
         10 + 20 + 50},
        {"sprite centre, left", Kind::SPRITE_100_AT_HALF_SCALE, ObjType::SPRITE, Pivot::Center, Dir::LEFT,
         10 + 20 - 25},
        {"sprite centre, right", Kind::SPRITE_100_AT_HALF_SCALE, ObjType::SPRITE, Pivot::Center, Dir::RIGHT,
         10 + 20 + 25},
        {"sprite right pivot, left", Kind::SPRITE_100_AT_HALF_SCALE, ObjType::SPRITE, Pivot::Right, Dir::LEFT,
         10 + 20 - 50},
        {"sprite right pivot, right", Kind::SPRITE_100_AT_HALF_SCALE, ObjType::SPRITE, Pivot::Right, Dir::RIGHT,
         10 + 20},
        {"odd label width halves down", Kind::LABEL_33, ObjType::LABEL, Pivot::Center, Dir::LEFT, 10 + 20 - 16},
        {"label right pivot, left", Kind::LABEL_33, ObjType::LABEL, Pivot::Right, Dir::LEFT, 10 + 20 - 33},
        {"texture centre, right", Kind::TEXTURE_40, ObjType::TEXTURE, Pivot::Center, Dir::RIGHT, 10 + 20 + 20},
        {"no widget: width 0, centre row", Kind::NO_WIDGET, ObjType::SPRITE, Pivot::Center, Dir::LEFT, 10 + 20},
        {"sprite type on a label target: width 0", Kind::LABEL_33, ObjType::SPRITE, Pivot::Center, Dir::RIGHT, 10 + 20},
        {"top pivot stays", Kind::SPRITE_100_AT_HALF_SCALE, ObjType::SPRITE, Pivot::Top, Dir::LEFT, STAYS},
        {"centre direction stays", Kind::SPRITE_100_AT_HALF_SCALE, ObjType::SPRITE, Pivot::Center, Dir::CENTER, STAYS},
        {"no kind stays", Kind::SPRITE_100_AT_HALF_SCALE, ObjType::NONE, Pivot::Center, Dir::LEFT, STAYS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine per case keeps the targets and badges of earlier cases out of the scene.
        zb::Engine engine;
        zb::GameObject* target = zb::GameObject::Create("target");
        target->transform().SetLocalPosition({10, 5, 0});
        zb::Widget* widget = nullptr;
        switch (c.kind) {
            case Kind::SPRITE_100_AT_HALF_SCALE:
                widget = target->AddComponent<zb::Sprite>();
                widget->SetWidth(100);
                // The scale is set on the target's transform while the widget keeps its width of
                // 100, so the placement has to multiply the two.
                target->transform().SetLocalScale({0.5f, 1, 1});
                break;
            case Kind::LABEL_33:
                widget = FixedLabel(target, 33);
                break;
            case Kind::TEXTURE_40:
                widget = target->AddComponent<zb::Texture>();
                widget->SetWidth(40);
                break;
            case Kind::NO_WIDGET:
                break;
        }
        if (widget) widget->SetPivot(c.pivot);

        zb::GameObject* badge = zb::GameObject::Create("badge");
        // The y of 7 differs from the target's 5, so y also tells whether the badge was placed.
        badge->transform().SetLocalPosition({STAYS, 7, 0});
        auto* place = badge->AddComponent<RePos>();  // with no target yet, its creation does nothing
        EXPECT_EQ(badge->transform().localPosition().x, STAYS);
        place->m_target = target;
        place->m_objType = c.type;
        place->m_dir = c.dir;
        place->pos = 20;
        // The fields were filled in after the component was created, so the placement has to
        // happen within this frame.
        engine.StepFrame(1.0 / 60);
        const zb::Vector3 p = badge->transform().localPosition();
        EXPECT_EQ(p.x, c.expectedX);
        EXPECT_EQ(p.y, c.expectedX == STAYS ? 7 : 5);  // placed objects take the target's y
    }
}

TEST(ImgLabelCenter, CentresTheIconAndTextEveryFrame)
{
    zb::Engine engine;
    zb::GameObject* pair = zb::GameObject::Create("price");
    pair->transform().SetLocalPosition({3, 4, 0});
    auto* centre = pair->AddComponent<ImgLabelCenter>();
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(pair->transform().localPosition().x, 3);  // nothing set: stays

    auto* icon = zb::GameObject::Create("icon", pair)->AddComponent<zb::Sprite>();
    icon->SetWidth(41);
    zb::Label* text = FixedLabel(zb::GameObject::Create("text", pair), 60);
    centre->m_sprite = icon;
    centre->m_label = text;
    centre->m_geb = 5;
    engine.StepFrame(1.0 / 60);
    // The parent moves left by half the total width: (41 + 5 + 60) / 2 = 53. Its old x of 3 plays
    // no part, and y is kept.
    EXPECT_EQ(pair->transform().localPosition(), (zb::Vector3{-53, 4, 0}));
    // Only the label changes, and the next frame must pick that up by itself: (41 + 5 + 100) / 2 =
    // 73.
    text->SetWidth(100);
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(pair->transform().localPosition().x, -73);
}

TEST(QVButton, CaptionOnlyWithALabel)
{
    zb::Engine engine;
    auto* button = zb::GameObject::Create("button")->AddComponent<QVButton>();
    button->SetText("BUY");  // no label: nothing happens
    zb::Label* caption = FixedLabel(zb::GameObject::Create("caption", &button->gameObject()), 80);
    // The caption is used through this field; the button does its work on whatever label is
    // assigned here.
    button->label = caption;
    button->SetText("BUY");
    EXPECT_EQ(caption->text(), "BUY");
}

TEST(QVAni, DrivesTheAnimatorByTriggers)
{
    zb::Engine engine;
    std::vector<std::string> log;
    // The sink refers to the local log, so the last line of the test has to replace it before log
    // is destroyed.
    zb::Log::SetSink([&](zb::LogLevel, std::string_view line) { log.emplace_back(line); });

    auto* bare = zb::GameObject::Create("bare")->AddComponent<QVAni>();
    bare->FindAnimation();
    EXPECT_EQ(log, (std::vector<std::string>{"animator is null!"}));
    bare->Play("go");  // without an animator nothing fails
    EXPECT_FALSE(bare->GetAniName("idle"));
    EXPECT_FALSE(bare->CheckAniEnd("idle"));
    // With no animator this query answers true, while the two above answer false.
    EXPECT_TRUE(bare->GetState("idle"));

    zb::GameObject* go = zb::GameObject::Create("gacha");
    auto* animator = go->AddComponent<zb::Animator>();
    animator->AddClip({"idle", 1.0f, true, {}, {}});
    // This clip does not loop, so it can reach an end for CheckAniEnd to report.
    animator->AddClip({"open", 0.5f, false, {}, {}});
    animator->AddState("idle", "idle");
    animator->AddState("open", "open");
    animator->AddTransition("idle", "start", "open");
    animator->SetDefaultState("idle");
    auto* ani = go->AddComponent<QVAni>();
    ani->FindAnimation();
    EXPECT_EQ(ani->animator.get(), animator);
    engine.StepFrame(1.0 / 60);
    EXPECT_TRUE(ani->GetAniName("idle"));

    ani->Play("start");
    // Both calls come before the next frame, and a trigger takes effect only when the animator
    // steps, so the reset still cancels it.
    ani->ResetTriger("start");
    engine.StepFrame(1.0 / 60);
    EXPECT_TRUE(ani->GetAniName("idle"));  // the reset trigger did not fire

    ani->Play("start");
    engine.StepFrame(1.0 / 60);
    EXPECT_TRUE(ani->GetAniName("open"));
    EXPECT_FALSE(ani->CheckAniEnd("open"));
    // 40 frames are about 0.67 s, past the clip's 0.5 s, whereas the check above came too early
    // for the end.
    for (int f = 0; f < 40; ++f) engine.StepFrame(1.0 / 60);
    EXPECT_TRUE(ani->CheckAniEnd("open"));
    zb::Log::SetSink({});
}
