// The background shop: the 29 backgrounds as tiles on a sideways list that settles on one, the
// coins, the choice's name, select (from the title) or buy (from the game-end screen), back, and
// the burst and flash of a purchase.
#include <cmath>
#include <string>

#include "engine/ui/Button.hpp"
#include "engine/ui/Grid.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/TweenAlpha.hpp"
#include "engine/ui/TweenColor.hpp"
#include "engine/ui/TweenPosition.hpp"
#include "engine/ui/TweenScale.hpp"
#include "scene/SceneContext.hpp"
#include "scene/panels/PanelBuild.hpp"
#include "src/screens/BGChangeManager.hpp"
#include "src/screens/BGInfo.hpp"
#include "src/uieff/UIEffPlayOnShow.hpp"
#include "src/screens/GameMode.hpp"
#include "src/screens/coverFlowUnit.hpp"

namespace panels {

namespace {
constexpr float CELL = 300;  // one cover-flow cell: neighbours sit at the smallest scale
constexpr zb::Vector2 VIEW = {720, 520};

zb::GameObject* BuildBgTile(zb::Panel* listPanel)
{
    zb::GameObject* tile = zb::GameObject::CreateTemplate("BgTile");
    tile->SetLayer(listPanel->gameObject().layer());
    AddSprite(tile, "bg01", 216, 384, DEPTH_CONTENT);
    auto* info = tile->AddComponent<BGInfo>();
    auto* flow = tile->AddComponent<coverFlowUnit>();
    flow->mPanel = listPanel;
    auto* button = tile->AddComponent<zb::Button>();
    button->SetHitSize(260, 440);
    BindPress(tile, info, "OnButtonPress");
    BindRelease(tile, info, "OnButtonRelease");

    SpriteNode("Card", tile, {0, 0}, "tile_frame", 250, 420, DEPTH_CARD, zb::Color::White(), true);
    zb::Sprite* badge = SpriteNode("Badge", tile, {84, 196}, "new_badge", 80, 44, DEPTH_BADGE);
    info->m_new = &badge->gameObject();
    return tile;
}

// Sparks thrown out from the middle of the list, and a soft glow that fades: the effect sequence
// "PurchaseBurst" plays it from the start every time the object is shown.
zb::GameObject* BuildPurchaseBurst(zb::GameObject* parent, zb::Vector2 at)
{
    zb::GameObject* burst = Node("Particle", parent, at);
    burst->AddComponent<zb::Panel>()->SetDepth(5);  // above the tiles' clipping panel
    SpriteNode("Glow", burst, {0, 0}, "glow", 420, 420, DEPTH_OVERLAY, GOLD);
    constexpr int SPARKS = 12;
    for (int i = 0; i < SPARKS; ++i)
        SpriteNode("Spark" + std::to_string(i), burst, {0, 0}, "spark", 40, 40, DEPTH_OVERLAY + 1,
                   i % 3 == 0 ? zb::Color::White() : GOLD);
    burst->AddComponent<UIEffPlayOnShow>()->m_effName = "PurchaseBurst";
    burst->SetActive(false);
    return burst;
}
}  // namespace

void BuildBgShopPanel(SceneContext& ctx)
{
    constexpr float NAME_Y = -250;
    zb::GameObject* panel = ctx.panels[GameMode::BG_CHANGE];
    auto* shop = panel->AddComponent<BGChangeManager>();

    Backdrop("Backdrop", panel, NAVY, DEPTH_BACKDROP);
    SpriteNode("Glow", panel, {0, 60}, "glow", 700, 700, DEPTH_BACKDROP + 1, Rgb(47, 140, 255, 70));
    Ribbon(panel, {0, 540}, "SCENES", Rgb(47, 140, 255), 400);
    SpriteNode("CoinFrame", panel, {0, 430}, "score_frame", 260, 70, DEPTH_DECOR, NAVY_LIGHT, true);
    shop->m_coin = CoinCounter("Coins", panel, {-30, 430}, 38, zb::Color::White());

    // The rim of the middle tile flashes gold when a background is bought.
    zb::Sprite* rim =
        SpriteNode("Centre", panel, {0, 60}, "tile_frame_select", 276, 450, DEPTH_DECOR, zb::Color::White(), true);
    auto* flash = rim->gameObject().AddComponent<zb::TweenColor>();
    flash->from = GOLD;
    flash->to = zb::Color::White();
    flash->duration = 0.6f;
    flash->method = zb::Tween::Method::EaseOut;
    flash->SetEnabled(false);

    ScrollList list = BuildScrollList(panel, {0, 60}, VIEW, CELL, 2);
    ShopArrowButtons(panel, list, 2, NAME_Y);  // beside the name, under the cards
    auto* fade = list.list->AddComponent<zb::TweenAlpha>();
    fade->from = 0;
    fade->to = 1;
    fade->duration = 0.3f;
    fade->SetEnabled(false);

    shop->m_target = BuildBgTile(list.list->GetComponent<zb::Panel>());
    shop->m_trans = list.grid;
    shop->m_grid = list.grid->GetComponent<zb::Grid>();
    shop->m_ta = fade;
    shop->m_sp = list.list;
    shop->m_tc = flash;
    shop->m_particle = BuildPurchaseBurst(panel, {0, 60});

    shop->m_ballName = LabelNode("Name", panel, {0, NAME_Y}, "", 48, DEPTH_CONTENT);
    shop->m_ballName->SetOverflow(zb::Label::Overflow::ShrinkContent);
    shop->m_ballName->SetDimensions(SHOP_NAME_ROOM, 64);
    shop->m_buttonSelect = PushButton("SelectButton", panel, {0, -400}, 360, 130, "button_green", "SELECT",
                                      "check_icon", shop, "OnButtonSelect");
    shop->m_buttonBuy = PushButton("BuyButton", panel, {0, -400}, 360, 130, "button_orange", "BUY 100", "coin_icon",
                                   shop, "OnButtonBuyBg");
    PriceRule(shop->m_buttonBuy.get(), "button_orange", shop->m_coin.get(), "A scene");
    zb::Label* locked = LabelNode("LockedHint", panel, {0, -400}, BGChangeManager::LOCKED_HINT, 30, DEPTH_CONTENT,
                                  Rgb(255, 255, 255, 200));
    locked->SetOverflow(zb::Label::Overflow::ShrinkContent);
    locked->SetDimensions(600, 44);
    locked->gameObject().SetActive(false);
    shop->m_lockedHint = &locked->gameObject();
    shop->m_buttonSelect->SetActive(false);
    shop->m_buttonBuy->SetActive(false);
    RoundButton("BackButton", panel, {-280, 540}, "round_button", "back_icon", "", shop, "OnButtonBack");
}

}  // namespace panels
