// The immediate-mode GUI in a headless run: groups offset what is inside them, and a button
// answers true on the frame a scripted touch ends inside it.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/platform/ScreenCapture.hpp"
#include "engine/media/Texture2D.hpp"
#include "engine/ui/GUI.hpp"
#include "engine/ui/UIRoot.hpp"

using namespace zb;

namespace {

// Both components here issue GUI calls from OnGUI and copy the command list into seen, so a test
// steps a frame and then reads what that pass recorded. Touches are queued in screen pixels and
// take effect in the next StepFrame, which makes the order queue, step, read necessary. Other
// checks look at pixels of a captured picture and convert points between GUI space and a window
// wider than the picture.
class Menu : public Component {
    ZB_COMPONENT(Menu)
public:
    std::vector<long long> clickedFrames;
    std::vector<GuiCommand> seen;
    void OnGUI() override
    {
        GUI::BeginGroup({100, 200, 400, 400});
        GUI::SetFontSize(32);
        GUI::Label({0, 0, 300, 40}, "Menu");
        if (GUI::Button({50, 100, 200, 80}, "Go")) clickedFrames.push_back(Engine::Current().time().frameCount);
        GUI::EndGroup();
        GUI::EndGroup();  // one too many: logged, harmless
        // Placed at the origin so that an offset left over from the group, or upset by the extra
        // EndGroup, would show in its recorded position.
        GUI::Box({0, 0, 10, 10}, "");
        seen = GUI::Commands();
    }
};

TEST(UiGui, GroupsAndButtonsInAHeadlessRun)
{
    Engine engine;
    auto* menu = GameObject::Create("Menu")->AddComponent<Menu>();
    engine.StepFrame(1.0 / 60);
    // Label, button and box make three; the group and font size calls add no command of their own.
    ASSERT_EQ(menu->seen.size(), 3u) << "each frame's pass starts empty";
    EXPECT_EQ(menu->seen[0].rect.x, 100);
    EXPECT_EQ(menu->seen[0].fontSize, 32);
    // Group origin plus local position: 100 + 50 = 150 across and 200 + 100 = 300 down.
    EXPECT_EQ(menu->seen[1].rect.x, 150) << "inside the group";
    EXPECT_EQ(menu->seen[1].rect.y, 300);
    EXPECT_EQ(menu->seen[2].rect.x, 0) << "after the group";

    // GUI space has its origin at the top left; screen pixels at the lower left.
    auto touch = [&](PointerEventKind kind, Vector2 gui) {
        engine.input().Queue({kind, UIRoot::GuiToScreen(gui)});
        engine.StepFrame(1.0 / 60);
    };
    // The button covers x 150..350 and y 300..380 in GUI space, so (200, 340) is inside it and
    // (200, 100) lies above it.
    touch(PointerEventKind::Down, {200, 340});
    EXPECT_TRUE(menu->seen[1].hot);
    touch(PointerEventKind::Up, {200, 340});
    touch(PointerEventKind::Down, {200, 100});
    touch(PointerEventKind::Up, {200, 100});  // outside the button
    ASSERT_EQ(menu->clickedFrames.size(), 1u);
    EXPECT_EQ(menu->clickedFrames[0], 3) << "the third frame, the one the touch ended in";
    // Down elsewhere (the game button that opened an overlay), up on the button: no click.
    touch(PointerEventKind::Down, {200, 100});
    touch(PointerEventKind::Up, {200, 340});
    EXPECT_EQ(menu->clickedFrames.size(), 1u);
}

TEST(UiGui, GuiAndScreenPointsConvertThroughTheLetterbox)
{
    EngineConfig config;
    config.screenWidth = 1080;
    config.screenHeight = 1280;
    Engine engine(config);
    struct Case {
        Vector2 gui, screen;
    };
    // At 1080 x 1280 the 720 wide picture keeps scale 1 and has bars of (1080 - 720) / 2 = 180 on
    // each side. GUI (0, 0) is therefore screen (180, 1280), with y turned over.
    const Case cases[] = {{{0, 0}, {180, 1280}}, {{720, 1280}, {900, 0}}, {{360, 640}, {540, 640}}};
    for (const Case& c : cases) {
        EXPECT_EQ(UIRoot::GuiToScreen(c.gui), c.screen);
        EXPECT_EQ(UIRoot::ScreenToGui(c.screen), c.gui);
    }
}

}  // namespace

namespace {
class Painter : public Component {
    ZB_COMPONENT(Painter)
public:
    bool styled = true;
    std::vector<GuiCommand> seen;
    void OnGUI() override
    {
        if (styled) {
            GUI::SetContentColor({1, 0, 0, 1});
            GUI::SetAlignment(TextAlign::Right);
            GUI::SetButtonSprite("button_green");
            GUI::SetFont("main");
        }
        // The two fills split the 720 x 1280 GUI area into halves at y 640.
        GUI::DrawRect({0, 0, 720, 640}, {0, 0, 1, 1});
        GUI::DrawSprite({0, 640, 720, 640}, "white", {0, 1, 0, 1});
        GUI::Label({0, 0, 100, 40}, "x");
        GUI::Button({0, 0, 100, 40}, "y");
        seen = GUI::Commands();
    }
};
}  // namespace

TEST(UiGui, FillsSpritesAndStyleAreDrawnAndStartOverEachPass)
{
    Engine engine;
    auto* painter = GameObject::Create("Painter")->AddComponent<Painter>();
    engine.StepFrame(1.0 / 60);
    ASSERT_EQ(painter->seen.size(), 4u);
    EXPECT_EQ(painter->seen[0].kind, GuiCommand::Kind::Fill);
    EXPECT_EQ(painter->seen[1].sprite, "white");
    EXPECT_EQ(painter->seen[2].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(painter->seen[2].align, TextAlign::Right);
    EXPECT_EQ(painter->seen[3].sprite, "button_green");
    EXPECT_EQ(painter->seen[3].font, "main");

    // What the pass asked for is what the picture shows: blue above, the green-tinted sprite below.
    auto shot = ScreenCapture::CaptureTexture();
    ASSERT_TRUE(shot);
    auto pixel = [&](int x, int y) {
        const auto& px = shot->pixels();
        // Four bytes a pixel, row after row from the top. In a 720 wide picture (360, 320) starts
        // at (320 * 720 + 360) * 4 = 923040.
        size_t i = (size_t(y) * size_t(shot->width()) + size_t(x)) * 4;
        return std::array<int, 3>{px[i], px[i + 1], px[i + 2]};
    };
    // The samples sit mid-width in the middle of each half, away from the label and button in the
    // top left corner.
    EXPECT_EQ(pixel(shot->width() / 2, shot->height() / 4), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(pixel(shot->width() / 2, shot->height() * 3 / 4), (std::array<int, 3>{0, 255, 0}));

    // The second pass makes the same four drawing calls without the style calls, so any style left
    // from the first would show.
    painter->styled = false;
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(painter->seen[2].color, Color::White()) << "a later pass starts with the plain style";
    EXPECT_EQ(painter->seen[2].align, TextAlign::Left);
    EXPECT_EQ(painter->seen[3].sprite, "");
}
