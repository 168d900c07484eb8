// Buttons driven by touches the way a player makes them: through Input's pointer queue and the
// frame loop, with the events going through ClickDispatcher.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClickDispatcher.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/UIEventSystem.hpp"
#include "engine/ui/UIRoot.hpp"

using namespace zb;

namespace {

// Writes down "<event> <object>" for each named operation it receives.
class EventLog : public Component {
    ZB_COMPONENT(EventLog)
public:
    std::vector<std::string>* lines = nullptr;
    void Note(const std::string& what) { lines->push_back(what); }
    const OperationTable& Operations() const override
    {
        static const OperationTable table = OperationTable::Of<EventLog>({{"Note", &EventLog::Note}});
        return table;
    }
};

class UiButton : public ::testing::Test {
protected:
    UiButton()
    {
        GameObject* root = GameObject::Create("UI Root");
        root->AddComponent<UIRoot>();
        GameObject* cam = GameObject::Create("Camera", root);
        cam->AddComponent<Camera>()->cullingMask = 1 << 5;
        m_log = root->AddComponent<EventLog>();
        m_log->lines = &m_lines;
        m_root = root;
    }
    ~UiButton() override { ClickDispatcher::SetHookQuery(nullptr); }

    // A 100 x 100 button centred at (x, y) in a panel of the given depth.
    Button* MakeButton(const std::string& name, float x, float y, int panelDepth)
    {
        GameObject* panel = GameObject::Create(name + " panel", m_root);
        panel->AddComponent<Panel>()->SetDepth(panelDepth);
        GameObject* go = GameObject::Create(name, panel);
        go->SetLayer(5);
        go->transform().SetLocalPosition({x, y, 0});
        go->AddComponent<Sprite>()->SetDimensions(100, 100);
        auto* b = go->AddComponent<Button>();
        auto bind = [&](const char* what) {
            Binding bd{m_log, "Note", {}, {}};
            bd.args.text = std::string(what) + " " + name;
            return std::vector<Binding>{bd};
        };
        b->onPress = bind("press");
        b->onRelease = bind("release");
        b->onClick = bind("click");
        return b;
    }
    // Screen pixels of a world point (the headless screen is the virtual one: origin at the centre).
    static Vector2 Screen(float x, float y) { return {x + 360, y + 640}; }
    void Touch(PointerEventKind kind, float x, float y)
    {
        m_engine.input().Queue({kind, Screen(x, y)});
        m_engine.StepFrame(1.0 / 60);
    }
    void Tap(float x, float y)
    {
        Touch(PointerEventKind::Down, x, y);
        Touch(PointerEventKind::Up, x, y);
    }

    Engine m_engine;
    GameObject* m_root = nullptr;
    EventLog* m_log = nullptr;
    std::vector<std::string> m_lines;
};

using Lines = std::vector<std::string>;

TEST_F(UiButton, TapPressesReleasesAndClicks)
{
    MakeButton("ok", 0, 0, 0);
    Touch(PointerEventKind::Down, 10, -20);
    EXPECT_EQ(m_lines, Lines{"press ok"});
    Touch(PointerEventKind::Move, 30, 30);
    Touch(PointerEventKind::Up, 30, 30);
    EXPECT_EQ(m_lines, (Lines{"press ok", "release ok", "click ok"}));
}

TEST_F(UiButton, ReleaseOffTheButtonDoesNotClick)
{
    MakeButton("ok", 0, 0, 0);
    Touch(PointerEventKind::Down, 0, 0);
    Touch(PointerEventKind::Move, 200, 0);
    Touch(PointerEventKind::Up, 200, 0);
    EXPECT_EQ(m_lines, (Lines{"press ok", "release ok"}));
    m_lines.clear();
    Tap(200, 0);  // a touch that begins off every button reaches none
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(UiButton, TopmostButtonTakesTheTouch)
{
    MakeButton("under", 0, 0, 1);
    MakeButton("over", 40, 0, 2);
    Tap(20, 0);  // inside both
    EXPECT_EQ(m_lines, (Lines{"press over", "release over", "click over"}));
    m_lines.clear();
    Tap(-40, 0);  // only the lower one is there
    EXPECT_EQ(m_lines, (Lines{"press under", "release under", "click under"}));
}

TEST_F(UiButton, HookIsAskedBeforeEveryBindingAndNeverSwallowsIt)
{
    MakeButton("ok", 0, 0, 0);
    std::vector<std::string> asked;
    ClickDispatcher::SetHookQuery([&](std::string_view object, std::string_view event) {
        asked.push_back(std::string(object) + " " + std::string(event) + " (" + std::to_string(m_lines.size()) + ")");
        return true;
    });
    Tap(0, 0);
    // Each question comes before its own binding runs; a true answer still lets it run.
    EXPECT_EQ(asked, (std::vector<std::string>{"ok OnPress (0)", "ok OnRelease (1)", "ok OnClick (2)"}));
    EXPECT_EQ(m_lines, (Lines{"press ok", "release ok", "click ok"}));
}

TEST_F(UiButton, DisabledButtonRunsNothingAndShieldsWhatIsBelow)
{
    MakeButton("under", 0, 0, 1);
    Button* over = MakeButton("over", 0, 0, 2);
    over->SetIsEnabled(false);
    Tap(0, 0);
    EXPECT_TRUE(m_lines.empty());
    over->gameObject().SetActive(false);  // a hidden button is not there at all
    Tap(0, 0);
    EXPECT_EQ(m_lines, (Lines{"press under", "release under", "click under"}));
}

TEST_F(UiButton, GameCodeStillSeesTheTouchAndKnowsItIsOverAButton)
{
    Button* b = MakeButton("ok", 0, 0, 0);
    m_engine.input().Queue({PointerEventKind::Down, Screen(0, 0)});
    m_engine.StepFrame(1.0 / 60);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(UIEventSystem::IsPointerOverButton());
    EXPECT_EQ(UIEventSystem::hoveredObject(), &b->gameObject());
    Touch(PointerEventKind::Move, 300, 300);
    EXPECT_FALSE(UIEventSystem::IsPointerOverButton());
    EXPECT_EQ(UIEventSystem::hoveredObject(), nullptr);
}

TEST_F(UiButton, ClippedAwayPartCannotBeTouched)
{
    Button* b = MakeButton("tile", 0, 0, 0);
    auto* panel = b->gameObject().parent()->GetComponent<Panel>();
    panel->SetClipping(true);
    panel->SetClipRegion({-50, 0}, {100, 400});  // shows x -100..0: the left half of the tile
    Tap(30, 0);
    EXPECT_TRUE(m_lines.empty());
    Tap(-30, 0);
    EXPECT_EQ(m_lines, (Lines{"press tile", "release tile", "click tile"}));
}

TEST_F(UiButton, ExplicitHitSizeAndCancelledTouch)
{
    Button* b = MakeButton("ok", 0, 0, 0);
    b->SetHitSize(300, 40);
    Tap(120, 0);
    EXPECT_EQ(m_lines, (Lines{"press ok", "release ok", "click ok"}));
    m_lines.clear();
    Tap(0, 45);  // inside the sprite, outside the hit size
    EXPECT_TRUE(m_lines.empty());
    Touch(PointerEventKind::Down, 0, 0);
    Touch(PointerEventKind::Cancel, 0, 0);
    EXPECT_EQ(m_lines, (Lines{"press ok", "release ok"}));
}

}  // namespace
