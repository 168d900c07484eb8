// The ball shop: the 23 skins as tiles on a sideways list that settles on one, the choice's name
// under it, select and back. Tiles shrink with their distance from the middle.
#include "engine/ui/Button.hpp"
#include "engine/ui/Grid.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/TweenAlpha.hpp"
#include "scene/SceneContext.hpp"
#include "scene/panels/PanelBuild.hpp"
#include "src/screens/BallChangeManager.hpp"
#include "src/screens/BallInfo.hpp"
#include "src/screens/GameMode.hpp"
#include "src/screens/coverFlowUnit.hpp"

namespace panels {

namespace {
constexpr float CELL = 220;  // tiles one cell apart, the first at x 0
constexpr zb::Vector2 VIEW = {720, 380};

// One tile: the skin's picture (the tile's own sprite, tinted black while not owned) on a card,
// with its badge. Holding it tells the shop the finger is on the list.
zb::GameObject* BuildBallTile(zb::Panel* listPanel)
{
    zb::GameObject* tile = zb::GameObject::CreateTemplate("BallTile");
    tile->SetLayer(listPanel->gameObject().layer());
    AddSprite(tile, "ball01", 150, 150, DEPTH_CONTENT);
    auto* info = tile->AddComponent<BallInfo>();
    auto* flow = tile->AddComponent<coverFlowUnit>();
    flow->mPanel = listPanel;
    auto* button = tile->AddComponent<zb::Button>();
    button->SetHitSize(200, 280);
    BindPress(tile, info, "OnButtonPress");
    BindRelease(tile, info, "OnButtonRelease");

    SpriteNode("Card", tile, {0, 0}, "tile_frame", 200, 260, DEPTH_CARD, zb::Color::White(), true);
    zb::Sprite* badge = SpriteNode("Badge", tile, {56, 110}, "new_badge", 80, 44, DEPTH_BADGE);
    info->m_new = &badge->gameObject();
    return tile;
}
}  // namespace

void BuildBallShopPanel(SceneContext& ctx)
{
    constexpr float NAME_Y = -150;
    zb::GameObject* panel = ctx.panels[GameMode::BALL_CHANGE];
    auto* shop = panel->AddComponent<BallChangeManager>();

    Backdrop("Backdrop", panel, NAVY, DEPTH_BACKDROP);
    SpriteNode("Glow", panel, {0, 90}, "glow", 640, 640, DEPTH_BACKDROP + 1, Rgb(142, 54, 224, 70));
    Ribbon(panel, {0, 520}, "BALLS", Rgb(142, 54, 224), 380);
    LabelNode("Hint", panel, {0, 400}, "Win new balls in the DRAW after a game", 28, DEPTH_CONTENT,
              Rgb(255, 255, 255, 150));

    // The gold rim behind whichever tile rests in the middle.
    SpriteNode("Centre", panel, {0, 90}, "tile_frame_select", 236, 296, DEPTH_DECOR, zb::Color::White(), true);

    ScrollList list = BuildScrollList(panel, {0, 90}, VIEW, CELL, 2);
    ShopArrowButtons(panel, list, 2, NAME_Y);  // beside the name, under the cards
    auto* fade = list.list->AddComponent<zb::TweenAlpha>();
    fade->from = 0;
    fade->to = 1;
    fade->duration = 0.3f;
    fade->SetEnabled(false);

    shop->m_target = BuildBallTile(list.list->GetComponent<zb::Panel>());
    shop->m_trans = list.grid;
    shop->m_grid = list.grid->GetComponent<zb::Grid>();
    shop->m_ta = fade;
    shop->m_sp = list.list;

    shop->m_ballName = LabelNode("Name", panel, {0, NAME_Y}, "", 50, DEPTH_CONTENT);
    shop->m_ballName->SetOverflow(zb::Label::Overflow::ShrinkContent);
    shop->m_ballName->SetDimensions(SHOP_NAME_ROOM, 64);
    shop->m_buttonSelect = PushButton("SelectButton", panel, {0, -330}, 360, 130, "button_green", "SELECT",
                                      "check_icon", shop, "OnButtonSelect");
    shop->m_buttonSelect->SetActive(false);
    RoundButton("BackButton", panel, {-280, 520}, "round_button", "back_icon", "", shop, "OnButtonBack");
}

}  // namespace panels
