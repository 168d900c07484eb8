// The immediate-mode GUI in a headless run: groups offset what is inside them, and a button
// answers true on the frame a scripted touch ends inside it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/GUI.hpp"
#include "engine/ui/UIRoot.hpp"

using namespace zb;

namespace {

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
        GUI::Box({0, 0, 10, 10}, "");
        seen = GUI::Commands();
    }
};

TEST(UiGui, GroupsAndButtonsInAHeadlessRun)
{
    Engine engine;
    auto* menu = GameObject::Create("Menu")->AddComponent<Menu>();
    engine.StepFrame(1.0 / 60);
    ASSERT_EQ(menu->seen.size(), 3u) << "each frame's pass starts empty";
    EXPECT_EQ(menu->seen[0].rect.x, 100);
    EXPECT_EQ(menu->seen[0].fontSize, 32);
    EXPECT_EQ(menu->seen[1].rect.x, 150) << "inside the group";
    EXPECT_EQ(menu->seen[1].rect.y, 300);
    EXPECT_EQ(menu->seen[2].rect.x, 0) << "after the group";

    // GUI space has its origin at the top left; screen pixels at the lower left.
    auto touch = [&](PointerEventKind kind, Vector2 gui) {
        engine.input().Queue({kind, UIRoot::GuiToScreen(gui)});
        engine.StepFrame(1.0 / 60);
    };
    touch(PointerEventKind::Down, {200, 340});
    EXPECT_TRUE(menu->seen[1].hot);
    touch(PointerEventKind::Up, {200, 340});
    touch(PointerEventKind::Down, {200, 100});
    touch(PointerEventKind::Up, {200, 100});  // outside the button
    ASSERT_EQ(menu->clickedFrames.size(), 1u);
    EXPECT_EQ(menu->clickedFrames[0], 3) << "the third frame, the one the touch ended in";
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
    const Case cases[] = {{{0, 0}, {180, 1280}}, {{720, 1280}, {900, 0}}, {{360, 640}, {540, 640}}};
    for (const Case& c : cases) {
        EXPECT_EQ(UIRoot::GuiToScreen(c.gui), c.screen);
        EXPECT_EQ(UIRoot::ScreenToGui(c.screen), c.gui);
    }
}

}  // namespace
