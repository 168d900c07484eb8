// Where things land: widget rectangles by pivot, grid cells, camera conversions through the
// letterbox, and the drawing order of panels and widgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/CoverScreen.hpp"
#include "engine/ui/Grid.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/UIDrawList.hpp"
#include "engine/ui/UIRoot.hpp"

using namespace zb;

namespace {

// Small scenes are built and the positions they produce are compared with numbers worked out by
// hand, with y growing upward in world and screen. Widget corners, camera conversions and alphas
// are read straight from the components, while the grid only moves its children during a StepFrame
// after it has been asked to. Drawing order is read from the list that UIDrawList::Build returns,
// so nothing has to be drawn.
TEST(UiLayout, PivotPlacesTheRectangle)
{
    struct Case {
        Widget::Pivot pivot;
        Vector2 lowerLeft;
    };
    // Each value is where the lower left corner of a 100 x 40 widget lies relative to its object.
    // With TopLeft the widget hangs below and right of the object, hence (0, -40).
    const Case cases[] = {
        {Widget::Pivot::Center, {-50, -20}},     {Widget::Pivot::TopLeft, {0, -40}},
        {Widget::Pivot::BottomRight, {-100, 0}}, {Widget::Pivot::Top, {-50, -40}},
        {Widget::Pivot::Left, {0, -20}},         {Widget::Pivot::BottomLeft, {0, 0}},
    };
    Engine engine;
    GameObject* go = GameObject::Create("W");
    // Away from the origin, so that local and world corners differ: Center gives (-50, -20)
    // locally and (-40, -10) in the world.
    go->transform().SetLocalPosition({10, 10, 0});
    auto* w = go->AddComponent<Sprite>();
    w->SetDimensions(100, 40);
    for (const Case& c : cases) {
        w->SetPivot(c.pivot);
        auto corners = w->LocalCorners();
        // Corner 0 is the lower left and corner 2 the opposite, upper right one.
        EXPECT_EQ(corners[0], c.lowerLeft) << int(c.pivot);
        EXPECT_EQ(corners[2], c.lowerLeft + Vector2(100, 40)) << int(c.pivot);
        EXPECT_EQ(w->WorldCorners()[0], Vector3(c.lowerLeft + Vector2(10, 10))) << int(c.pivot);
    }
    // A negative width is stored as 0.
    w->SetWidth(-5);
    EXPECT_EQ(w->width(), 0);
}

TEST(UiLayout, GridLaysOutActiveChildrenInSiblingOrder)
{
    struct Case {
        const char* name;
        Grid::Arrangement arrangement;
        // 0 means no limit. Otherwise it is the number of cells in a row for Horizontal and in a
        // column for Vertical.
        int maxPerLine;
        bool hideInactive;
        std::vector<Vector2> expected;  // child positions; the third child is inactive
    };
    // Cells are 10 x 5 and later rows go down. In rows of two, children 0, 1, 3 and 4 take cells 0
    // to 3, so child 4 in cell 3 lands at (10, -5). The skipped child keeps its starting (99, 99),
    // unless inactive children count, when it takes cell 2 and the later ones move on.
    const Case cases[] = {
        {"one row", Grid::Arrangement::Horizontal, 0, true, {{0, 0}, {10, 0}, {99, 99}, {20, 0}, {30, 0}}},
        {"rows of two", Grid::Arrangement::Horizontal, 2, true, {{0, 0}, {10, 0}, {99, 99}, {0, -5}, {10, -5}}},
        {"columns of three", Grid::Arrangement::Vertical, 3, true, {{0, 0}, {0, -5}, {99, 99}, {0, -10}, {10, 0}}},
        {"inactive keep a cell",
         Grid::Arrangement::Horizontal,
         2,
         false,
         {{0, 0}, {10, 0}, {0, -5}, {10, -5}, {0, -10}}},
    };
    for (const Case& c : cases) {
        Engine engine;
        GameObject* root = GameObject::Create("Grid");
        auto* grid = root->AddComponent<Grid>();
        grid->SetCellSize(10, 5);
        grid->SetArrangement(c.arrangement);
        grid->maxPerLine = c.maxPerLine;
        grid->hideInactive = c.hideInactive;
        for (int i = 0; i < 5; ++i) {
            GameObject* child = GameObject::Create("Item " + std::to_string(i), root);
            // No cell lies at (99, 99), so a child the grid left alone can be told from one it
            // placed.
            child->transform().SetLocalPosition({99, 99, 3});
            if (i == 2) child->SetActive(false);
        }
        // Only a request: the children move in the next StepFrame, which also clears the flag.
        grid->repositionNow = true;
        engine.StepFrame(1.0 / 60);
        EXPECT_FALSE(grid->repositionNow) << c.name;
        for (size_t i = 0; i < 5; ++i) {
            Vector3 p = root->GetChild(i)->transform().localPosition();
            EXPECT_EQ(p.xy(), c.expected[i]) << c.name << " child " << i;
            EXPECT_EQ(p.z, 3) << "depth in z is kept";
        }
    }
}

TEST(UiLayout, LetterboxFitsThePortraitScreenIntoAnyWindow)
{
    struct Case {
        int w, h;
        ScreenRect expected;
    };
    // The scale is the smaller of w / 720 and h / 1280, and the rest is split evenly. For 1920 x
    // 1080 it is 1080 / 1280 = 0.84375, so the width is 720 * 0.84375 = 607.5 and x is (1920 -
    // 607.5) / 2 = 656.25.
    const Case cases[] = {
        {720, 1280, {0, 0, 720, 1280}},           {405, 720, {0, 0, 405, 720}},
        {1080, 1280, {180, 0, 720, 1280}},  // wide: bars left and right
        {720, 2560, {0, 640, 720, 1280}},   // tall: bars above and below
        {1920, 1080, {656.25f, 0, 607.5f, 1080}},
    };
    for (const Case& c : cases) {
        ScreenRect r = UIRoot::ViewportRect(c.w, c.h);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.w << "x" << c.h;
    }
}

TEST(UiLayout, ACoveringPictureFillsTheBarsAndKeepsItsShape)
{
    EngineConfig config;
    config.screenWidth = 720;
    config.screenHeight = 1280;
    Engine engine(config);
    auto* background = GameObject::Create("Background")->AddComponent<Sprite>();
    background->SetDimensions(720, 1280);
    background->gameObject().AddComponent<CoverScreen>();
    auto* frame = GameObject::Create("Frame")->AddComponent<Sprite>();  // a widget of the field itself
    frame->SetDimensions(720, 1280);

    struct Case {
        int w, h;
        int width, height;  // the picture's size in UI units
    };
    const Case cases[] = {
        {720, 1280, 720, 1280},    // 9:16: as built
        {1082, 2402, 900, 1599},   // a 20:9 phone: 1923 of 2402 rows are the screen
        {2402, 1082, 2842, 5052},  // the phone turned: 608 of 2402 columns
        {1600, 2560, 800, 1423},   // a 10:16 tablet: bars at the sides
    };
    for (const Case& c : cases) {
        engine.SetScreenSize(c.w, c.h);
        engine.StepFrame(1.0 / 60);
        EXPECT_EQ(background->width(), c.width) << c.w << "x" << c.h;
        EXPECT_EQ(background->height(), c.height) << c.w << "x" << c.h;
        const ScreenRect shown = UIRoot::ViewportRect(c.w, c.h);
        const float scale = shown.height / float(UIRoot::kVirtualHeight);
        EXPECT_GE(background->width() * scale, c.w - 0.5f) << c.w << "x" << c.h;
        EXPECT_GE(background->height() * scale, c.h - 0.5f) << c.w << "x" << c.h;
    }
    EXPECT_EQ(frame->width(), 720);
    EXPECT_EQ(frame->height(), 1280);
}

TEST(UiLayout, CameraConvertsWorldScreenAndViewport)
{
    EngineConfig config;
    config.screenWidth = 1080;  // letterboxed: the picture spans x 180..900
    config.screenHeight = 1280;
    Engine engine(config);
    GameObject* go = GameObject::Create("UICamera");
    go->transform().SetLocalPosition({100, 50, -10});
    auto* cam = go->AddComponent<Camera>();

    struct Case {
        Vector3 world, screen;
    };
    // The camera sees 360 to each side of its position and 640 up and down, so its lower left is
    // (100 - 360, 50 - 640) = (-260, -590). Screen z is the distance in front of the camera at z
    // -10: a point at z 5 gives 15.
    const Case cases[] = {
        {{100, 50, 0}, {540, 640, 10}},    // the camera's centre is the window's centre
        {{-260, -590, 0}, {180, 0, 10}},   // lower left of what it sees
        {{460, 690, 5}, {900, 1280, 15}},  // upper right
    };
    for (const Case& c : cases) {
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        EXPECT_NEAR(s.z, c.screen.z, 1e-3);
        Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-3);
        EXPECT_NEAR(back.y, c.world.y, 1e-3);
        // The way through the viewport starts from the expected screen point, not from s, so an
        // error in WorldToScreenPoint cannot cancel out here.
        Vector3 vp = cam->ScreenToViewportPoint(c.screen);
        Vector3 vw = cam->ViewportToWorldPoint(vp);
        EXPECT_NEAR(vw.x, c.world.x, 1e-3);
        EXPECT_NEAR(vw.y, c.world.y, 1e-3);
    }
    Vector3 vp = cam->WorldToViewportPoint({100, 50, 0});
    EXPECT_NEAR(vp.x, 0.5f, 1e-6);
    EXPECT_NEAR(vp.y, 0.5f, 1e-6);

    cam->orthographicSize = 320;  // zoomed in twice
    // Half the size makes a world unit two pixels: 540 + (280 - 100) * 2 = 900.
    EXPECT_NEAR(cam->WorldToScreenPoint({280, 50, 0}).x, 900, 1e-3);
}

TEST(UiLayout, CameraForLayerAndMain)
{
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* world = GameObject::Create("Main Camera")->AddComponent<Camera>();
    world->gameObject().SetTag("MainCamera");
    // One bit per layer: this camera draws layer 0 alone, and 1 << 5 below stands for layer 5
    // alone.
    world->cullingMask = 1 << 0;
    auto* ui = GameObject::Create("UI Camera")->AddComponent<Camera>();
    ui->cullingMask = 1 << 5;
    ui->depth = 1;
    EXPECT_EQ(Camera::FindCameraForLayer(0), world);
    EXPECT_EQ(Camera::FindCameraForLayer(5), ui);
    EXPECT_EQ(Camera::FindCameraForLayer(8), nullptr);
    // A layer number below zero finds no camera, just like a layer that no mask includes.
    EXPECT_EQ(Camera::FindCameraForLayer(-1), nullptr);
    // The other camera has the higher depth, yet main() answers the tagged one.
    EXPECT_EQ(Camera::main(), world);
    // A camera on an inactive object is passed over, though its mask still includes the layer.
    ui->gameObject().SetActive(false);
    EXPECT_EQ(Camera::FindCameraForLayer(5), nullptr);
}

TEST(UiLayout, DrawOrderFollowsPanelDepthThenWidgetDepth)
{
    Engine engine;
    auto widget = [](const char* name, GameObject* parent, int depth) {
        auto* s = GameObject::Create(name, parent)->AddComponent<Sprite>();
        s->SetDepth(depth);
        return s;
    };
    GameObject* front = GameObject::Create("Front");
    front->AddComponent<Panel>()->SetDepth(5);
    GameObject* back = GameObject::Create("Back");
    back->AddComponent<Panel>()->SetDepth(1);
    // The higher widget is created first, so creation order alone could not give the expected
    // result.
    widget("front-high", front, 9);
    widget("front-low", front, -3);
    GameObject* nested = GameObject::Create("Nested", front);
    nested->AddComponent<Panel>()->SetDepth(-100);  // still inside Front's turn, after its widgets
    widget("nested", nested, 0);
    widget("back", back, 50);
    widget("loose", nullptr, 0);  // under no panel: depth 0 among the panels
    // Two ways to be left out of the list: the widget itself is disabled here, and below it sits
    // under an inactive object.
    widget("hidden", back, 0)->SetEnabled(false);
    GameObject* off = GameObject::Create("Off", back);
    off->SetActive(false);
    widget("inactive", off, 0);

    std::vector<std::string> order;
    for (const auto& item : UIDrawList::Build(engine)) order.push_back(item.widget->gameObject().name());
    // Panel depth decides first: loose counts as 0, Back is 1 and Front is 5, so the widget depth
    // of 50 does not lift back above Front. Within Front, -3 comes before 9, and the nested panel
    // follows in spite of its -100.
    EXPECT_EQ(order, (std::vector<std::string>{"loose", "back", "front-low", "front-high", "nested"}));
}

TEST(UiLayout, PanelAlphasMultiplyIntoWidgets)
{
    Engine engine;
    GameObject* outer = GameObject::Create("Outer");
    outer->AddComponent<Panel>()->SetAlpha(0.5f);
    GameObject* inner = GameObject::Create("Inner", outer);
    inner->AddComponent<Panel>()->SetAlpha(0.5f);
    auto* s = GameObject::Create("S", inner)->AddComponent<Sprite>();
    s->SetAlpha(0.8f);
    // Both panels count, not just the nearest: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(s->FinalAlpha(), 0.2f);
    s->SetAlpha(3);
    EXPECT_EQ(s->alpha(), 1) << "alpha is clamped to 0..1";
}

}  // namespace
