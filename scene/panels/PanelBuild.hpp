#pragma once
// Declarative helpers for authoring the screens, and the screens they make (one file each).
// Positions are UI units of the 720 x 1280 portrait screen, origin at the centre, y up.
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "scene/Authoring.hpp"

struct SceneContext;
class GameMode;

namespace panels {

// Draw order inside a screen, back to front.
enum Depth : int {
    DEPTH_BACKDROP = 0,
    DEPTH_DECOR = 4,
    DEPTH_CARD = 8,
    DEPTH_CONTENT = 12,
    DEPTH_BUTTON = 20,
    DEPTH_BUTTON_ICON = 22,
    DEPTH_BUTTON_TEXT = 24,
    DEPTH_BADGE = 26,
    DEPTH_OVERLAY = 40,
    DEPTH_OVERLAY_CONTENT = 44,
    DEPTH_OVERLAY_BUTTON = 50,
};

using authoring::AddSprite;
using authoring::BindClick;
using authoring::BindPress;
using authoring::BindRelease;
using authoring::LabelNode;
using authoring::Node;
using authoring::Rgb;

// The palette.
inline const zb::Color NAVY = {11 / 255.0f, 16 / 255.0f, 38 / 255.0f, 1};
inline const zb::Color NAVY_LIGHT = {20 / 255.0f, 26 / 255.0f, 51 / 255.0f, 1};
inline const zb::Color INK = {20 / 255.0f, 26 / 255.0f, 51 / 255.0f, 1};  // text on light cards
inline const zb::Color GOLD = {1, 201 / 255.0f, 40 / 255.0f, 1};
inline const zb::Color RED = {1, 75 / 255.0f, 92 / 255.0f, 1};

zb::Sprite* SpriteNode(const std::string& name, zb::GameObject* parent, zb::Vector2 at, const std::string& sprite,
                       int w, int h, int depth, zb::Color color = zb::Color::White(), bool sliced = false);
// A full-screen plain colour (a backdrop or a dimmer).
zb::Sprite* Backdrop(const std::string& name, zb::GameObject* parent, zb::Color color, int depth);
// A heading ribbon with its title.
zb::GameObject* Ribbon(zb::GameObject* parent, zb::Vector2 at, const std::string& title, zb::Color tint,
                       int width = 420, int depth = DEPTH_DECOR);
// The coin icon beside a count label; returns the label (left-aligned, growing to the right).
zb::Label* CoinCounter(const std::string& name, zb::GameObject* parent, zb::Vector2 at, int fontSize, zb::Color color);

// A push button: a sliced button sprite with an optional icon and caption; the click calls the
// named operation of target (no binding when target is null).
zb::GameObject* PushButton(const std::string& name, zb::GameObject* parent, zb::Vector2 at, int w, int h,
                           const std::string& sprite, const std::string& caption, const std::string& icon,
                           zb::Component* target, const std::string& operation, int depth = DEPTH_BUTTON);
// A round button with an icon and an optional caption below it.
zb::GameObject* RoundButton(const std::string& name, zb::GameObject* parent, zb::Vector2 at, const std::string& sprite,
                            const std::string& icon, const std::string& caption, zb::Component* target,
                            const std::string& operation, int depth = DEPTH_BUTTON);

// A sideways list that settles on a tile: a clipping panel with a ScrollView, and inside it the
// grid that lays the tiles out from x 0, one cell apart.
struct ScrollList {
    zb::GameObject* list = nullptr;  // the object that moves as the list scrolls (m_sp)
    zb::GameObject* grid = nullptr;  // parent of the tiles (m_trans)
};
ScrollList BuildScrollList(zb::GameObject* parent, zb::Vector2 at, zb::Vector2 viewSize, float cellWidth,
                           int panelDepth);
// The two arrow buttons of such a list, at height y beside the item's name (under the cards, so
// they never cover the next tile), in a panel one above the list's; each moves the list one tile
// and shows only while there is a tile its way. Names fit between them in NAME_ROOM units.
void ShopArrowButtons(zb::GameObject* parent, const ScrollList& list, int listPanelDepth, float y);
inline constexpr int SHOP_NAME_ROOM = 400;

// The manager of type T on the managers object, added there when no builder has put it there yet
// (the service builder keeps one it finds, so the builders may run in either order).
template <class T>
T* EnsureManager(zb::GameObject* managers)
{
    if (!managers) return nullptr;
    T* existing = managers->GetComponent<T>();
    return existing ? existing : managers->AddComponent<T>();
}

// Greys a spending button while the coins are not enough, and says the price rule above it for
// the coins held (`what` the coins buy: "A draw"). A refused press shakes `coins` (the counter's row).
void PriceRule(zb::GameObject* button, const std::string& face, zb::Label* coins, const std::string& what);

// The screens.
void BuildTitlePanel(SceneContext& ctx, GameMode& mode);
void BuildGameEndPanel(SceneContext& ctx, GameMode& mode);
void BuildBallShopPanel(SceneContext& ctx);
void BuildGachaPanel(SceneContext& ctx);
void BuildBgShopPanel(SceneContext& ctx);
void BuildPauseMenu(SceneContext& ctx);

}  // namespace panels
