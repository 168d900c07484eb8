#include "scene/panels/PanelBuild.hpp"

#include "engine/ui/CoverScreen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Grid.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/ScrollView.hpp"
#include "scene/SceneContext.hpp"
#include "src/screens/PriceTag.hpp"
#include "src/screens/ShopArrows.hpp"

namespace panels {

namespace {
// Room kept clear of text at each end of a push button: its rounded end and lip.
constexpr float BUTTON_SIDE_MARGIN = 22;
}  // namespace

zb::Sprite* SpriteNode(const std::string& name, zb::GameObject* parent, zb::Vector2 at, const std::string& sprite,
                       int w, int h, int depth, zb::Color color, bool sliced)
{
    return AddSprite(Node(name, parent, at), sprite, w, h, depth, color, sliced);
}

zb::Sprite* Backdrop(const std::string& name, zb::GameObject* parent, zb::Color color, int depth)
{
    zb::Sprite* backdrop = SpriteNode(name, parent, {0, 0}, "white", 720, 1280, depth, color);
    backdrop->gameObject().AddComponent<zb::CoverScreen>();  // the whole window, bars and all
    return backdrop;
}

// The width doesn't follow the title, so the caller picks one that fits, such as 380 for "BALLS"
// and 460 for "GAME OVER".
zb::GameObject* Ribbon(zb::GameObject* parent, zb::Vector2 at, const std::string& title, zb::Color tint, int width,
                       int depth)
{
    zb::Sprite* ribbon = SpriteNode("Ribbon", parent, at, "ribbon", width, 90, depth, tint, true);
    LabelNode("Title", &ribbon->gameObject(), {0, 6}, title, 44, depth + 1);
    return &ribbon->gameObject();
}

zb::Label* CoinCounter(const std::string& name, zb::GameObject* parent, zb::Vector2 at, int fontSize, zb::Color color)
{
    zb::GameObject* row = Node(name, parent, at);
    // The icon grows with the text: at font size 38 it is 46 wide, so its right edge lies at -17,
    // clear of the label's place at -4.
    SpriteNode("Icon", row, {-40, 0}, "coin_icon", fontSize + 8, fontSize + 8, DEPTH_CONTENT);
    zb::Label* count = LabelNode("Count", row, {-4, 0}, "x0", fontSize, DEPTH_CONTENT, color);
    // Held by its left edge, a longer number grows away from the icon instead of over it.
    count->SetPivot(zb::Widget::Pivot::Left);
    count->SetAlignment(zb::Label::Alignment::Left);
    return count;
}

zb::GameObject* PushButton(const std::string& name, zb::GameObject* parent, zb::Vector2 at, int w, int h,
                           const std::string& sprite, const std::string& caption, const std::string& icon,
                           zb::Component* target, const std::string& operation, int depth)
{
    zb::Sprite* face = SpriteNode(name, parent, at, sprite, w, h, depth, zb::Color::White(), true);
    zb::GameObject* button = &face->gameObject();
    // Two text sizes only: buttons of 110 or higher, such as those of 120 and 130, get 46 and
    // lower ones 36.
    int fontSize = h >= 110 ? 46 : 36;
    zb::Label* label = caption.empty() ? nullptr : LabelNode("Caption", button, {0, 6}, caption, fontSize, depth + 4);
    float iconSize = icon.empty() ? 0 : h * 0.62f;
    float gap = label && !icon.empty() ? 14 : 0;
    if (label) {
        // A caption too long for its button (with the icon beside it) fits inside the button's
        // rounded ends instead of running out of it: first the icon draws smaller, then the
        // caption shrinks.
        auto room = [&] { return static_cast<float>(w) - 2 * BUTTON_SIDE_MARGIN - iconSize - gap; };
        // room() reads the icon size and the gap afresh at each call, so the second test below
        // sees the smaller icon. On a button of 360 by 130 the caption first has 360 - 44 - 80.6 -
        // 14 = 221.4 units; with the icon at 62.4 and the gap at 8 it has 245.6.
        if (iconSize > 0 && label->printedSize().x > room()) {
            iconSize = h * 0.48f;
            gap = 8;
        }
        if (label->printedSize().x > room()) {
            label->SetOverflow(zb::Label::Overflow::ShrinkContent);
            // The cast drops the fraction, so the box is never wider than the room. The printed
            // width is read again below, after the shrinking, to centre the pair.
            label->SetDimensions(static_cast<int>(room()), fontSize + 12);
        }
    }
    if (!icon.empty()) {
        // Icon and caption side by side, the pair centred on the button by the caption's printed width.
        float captionWidth = label ? label->printedSize().x : 0;
        // With an icon of 80.6, a gap of 14 and a caption 200 wide the pair measures 294.6: the
        // icon's centre lands at -107 and the caption's at 47.3, so both ends are 147.3 from the
        // middle. With no caption the icon lands at 0; with no icon this block is skipped and the
        // caption keeps its centred place.
        float total = iconSize + gap + captionWidth;
        float iconX = -total / 2 + iconSize / 2;
        SpriteNode("Icon", button, {iconX, 4}, icon, static_cast<int>(iconSize), static_cast<int>(iconSize), depth + 2);
        if (label) label->transform().SetLocalPosition(zb::Vector2{iconX + iconSize / 2 + gap + captionWidth / 2, 6});
    }
    BindClick(button, target, operation);
    return button;
}

zb::GameObject* RoundButton(const std::string& name, zb::GameObject* parent, zb::Vector2 at, const std::string& sprite,
                            const std::string& icon, const std::string& caption, zb::Component* target,
                            const std::string& operation, int depth)
{
    zb::Sprite* face = SpriteNode(name, parent, at, sprite, 112, 112, depth);
    zb::GameObject* button = &face->gameObject();
    // Unlike in PushButton, the icon node is made without a test, so callers should pass an icon's
    // name.
    SpriteNode("Icon", button, {0, 4}, icon, 72, 72, depth + 2);
    // The face reaches down to -56, so a caption centred at -84 stands clear below it.
    if (!caption.empty()) LabelNode("Caption", button, {0, -84}, caption, 24, depth + 4);
    BindClick(button, target, operation);
    return button;
}

// Returns the list with an empty grid; the tiles come later. The clipping panel sits on the list
// object itself, where the shops fetch it for their tiles.
ScrollList BuildScrollList(zb::GameObject* parent, zb::Vector2 at, zb::Vector2 viewSize, float cellWidth,
                           int panelDepth)
{
    ScrollList out;
    out.list = Node("List", parent, at);
    auto* clip = out.list->AddComponent<zb::Panel>();
    clip->SetDepth(panelDepth);
    clip->SetClipping(true);
    clip->SetClipRegion({0, 0}, viewSize);

    // The grid has to be a child of the list, so that its tiles fall under the clipping panel and
    // move with it.
    out.grid = Node("Grid", out.list);
    auto* grid = out.grid->AddComponent<zb::Grid>();
    grid->SetCellSize(cellWidth, viewSize.y);
    grid->SetArrangement(zb::Grid::Arrangement::Horizontal);

    auto* scroll = out.list->AddComponent<zb::ScrollView>();
    scroll->movement = zb::ScrollView::Movement::Horizontal;
    scroll->content = out.grid;
    return out;
}

void PriceRule(zb::GameObject* button, const std::string& face, zb::Label* coins, const std::string& what)
{
    auto* tag = button->AddComponent<PriceTag>();
    tag->m_face = face;
    tag->m_coins = coins ? &coins->transform().parent()->gameObject() : nullptr;
    // Above the button: the notice of a refused press comes up below it.
    const float above = static_cast<float>(button->GetComponent<zb::Sprite>()->height()) / 2 + 28;
    zb::Label* text = LabelNode("PriceRule", button, {0, above}, "", 26, DEPTH_BUTTON_TEXT, Rgb(255, 255, 255, 170));
    text->SetOverflow(zb::Label::Overflow::ShrinkContent);
    text->SetDimensions(640, 40);
    tag->m_rule = text;
    tag->m_what = what;
}

void ShopArrowButtons(zb::GameObject* parent, const ScrollList& list, int listPanelDepth, float y)
{
    constexpr float x = 250;  // beside the item's name, clear of its longest one
    constexpr int size = 88;
    zb::GameObject* row = Node("Arrows", parent, {0, y});
    row->AddComponent<zb::Panel>()->SetDepth(listPanelDepth + 1);
    auto* arrows = row->AddComponent<ShopArrows>();
    arrows->m_list = list.list->GetComponent<zb::ScrollView>();
    auto arrow = [&](const char* name, float at, const char* icon, const char* operation) {
        zb::GameObject* button =
            &SpriteNode(name, row, {at, 0}, "round_button_dark", size, size, DEPTH_BUTTON)->gameObject();
        SpriteNode("Icon", button, {0, 2}, icon, 56, 56, DEPTH_BUTTON_ICON);
        BindClick(button, arrows, operation);
        return button;
    };
    arrows->m_left = arrow("Left", -x, "arrow_left_icon", "OnButtonLeft");
    arrows->m_right = arrow("Right", x, "arrow_right_icon", "OnButtonRight");
}

}  // namespace panels
