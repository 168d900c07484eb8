// The game-end screen: a card with the score of the game just ended, the best score and the
// coins; the coin advert, the draw, the background shop, a new game and the way to the title.
#include "scene/SceneContext.hpp"
#include "scene/panels/PanelBuild.hpp"
#include "src/screens/GameEndInfo.hpp"
#include "src/screens/GameMode.hpp"

namespace panels {

void BuildGameEndPanel(SceneContext& ctx, GameMode& mode)
{
    zb::GameObject* panel = ctx.panels[GameMode::GAME_END];
    auto* info = panel->AddComponent<GameEndInfo>();

    Backdrop("Backdrop", panel, NAVY, DEPTH_BACKDROP);
    SpriteNode("Glow", panel, {0, 200}, "glow", 700, 700, DEPTH_BACKDROP + 1, Rgb(47, 140, 255, 60));
    Ribbon(panel, {0, 500}, "GAME OVER", RED, 460);

    zb::GameObject* card = Node("Card", panel, {0, 150});
    SpriteNode("Frame", card, {0, 0}, "panel", 600, 560, DEPTH_CARD, zb::Color::White(), true);
    LabelNode("ScoreCaption", card, {0, 222}, "SCORE", 34, DEPTH_CONTENT, Rgb(20, 26, 51, 160));
    info->m_score = LabelNode("Score", card, {0, 150}, "0", 110, DEPTH_CONTENT, INK);

    // Over the score's foot, hidden unless the game just ended beat the best score.
    zb::GameObject* newBest = Node("NewBest", card, {0, 58});
    SpriteNode("Frame", newBest, {0, 0}, "ribbon", 300, 56, DEPTH_CONTENT, GOLD, true);
    LabelNode("Text", newBest, {0, 3}, "NEW BEST!", 34, DEPTH_CONTENT + 2, INK);
    newBest->SetActive(false);
    info->m_newBest = newBest;

    // The pills are navy with bright words: they read as figures, not as greyed-out buttons.
    SpriteNode("BestFrame", card, {0, -20}, "pill", 420, 76, DEPTH_CONTENT - 1, NAVY, true);
    SpriteNode("BestIcon", card, {-150, -20}, "star_icon", 52, 52, DEPTH_CONTENT, GOLD);
    LabelNode("BestCaption", card, {-60, -18}, "BEST", 32, DEPTH_CONTENT, GOLD);
    info->m_bestScore = LabelNode("Best", card, {80, -18}, "0", 40, DEPTH_CONTENT);

    SpriteNode("CoinFrame", card, {0, -115}, "pill", 420, 76, DEPTH_CONTENT - 1, NAVY, true);
    info->m_coin = CoinCounter("Coins", card, {-30, -115}, 40, GOLD);

    zb::GameObject* advert = PushButton("CoinAdButton", panel, {0, -230}, 560, 120, "button_orange",
                                        GameEndInfo::COIN_AD_TEXT, "video_icon", info, "OnButtonAdGetCoin");
    // Its caption changes to say why the offer is gone; the longest still fits beside the icon.
    if (zb::Label* caption = advert->FindChild("Caption")->GetComponent<zb::Label>()) {
        caption->SetOverflow(zb::Label::Overflow::ShrinkContent);
        caption->SetDimensions(400, 56);
        caption->transform().SetLocalPosition(zb::Vector2{40, 6});
        advert->FindChild("Icon")->transform().SetLocalPosition(zb::Vector2{-215, 4});
        info->m_getGoldCaption = caption;
    }
    // Under the coins, inside the card and clear of its rim: the player's best game played again.
    zb::Sprite* watch = SpriteNode("WatchBestButton", card, {0, -205}, "button_blue", 470, 72, DEPTH_CONTENT + 2,
                                   zb::Color::White(), true);
    SpriteNode("Icon", &watch->gameObject(), {-190, 3}, "play_icon", 44, 44, DEPTH_CONTENT + 4);
    zb::Label* watchCaption =
        LabelNode("Caption", &watch->gameObject(), {22, 5}, "Watch your best game", 30, DEPTH_CONTENT + 6);
    watchCaption->SetOverflow(zb::Label::Overflow::ShrinkContent);
    watchCaption->SetDimensions(360, 44);  // between the icon and the button's rounded end
    BindClick(&watch->gameObject(), info, "OnButtonWatchBest");
    info->m_watchBest = &watch->gameObject();
    info->m_getGoldButton = advert->GetComponent<zb::Sprite>();

    PushButton("GachaButton", panel, {-145, -370}, 270, 120, "button_orange", "DRAW", "gacha_icon", info,
               "OnButtonGachaBall");
    PushButton("BgShopButton", panel, {145, -370}, 270, 120, "button_blue", "SCENES", "bg_icon", info,
               "OnButtonOpenBgShop");

    // The coin that flies from the advert button to the purse when the advert's reward comes
    // (the effect sequence "CoinReward" moves and shows it).
    zb::Sprite* flyingCoin = SpriteNode("CoinReward", panel, {0, -230}, "coin_icon", 72, 72, DEPTH_OVERLAY);
    flyingCoin->gameObject().SetActive(false);

    RoundButton("TitleButton", panel, {-215, -515}, "round_button", "home_icon", "", &mode, "OnButtonGoTitle");
    PushButton("PlayButton", panel, {70, -515}, 400, 120, "button_green", "PLAY AGAIN", "retry_icon", &mode,
               "OnButtonPlay");
}

}  // namespace panels
