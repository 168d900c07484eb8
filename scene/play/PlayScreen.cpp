// The game screen: background, field, the templates and their pools, the labels of the score,
// best score, coins and balls, the speed button and the game-over panel, and the game's three
// managers with every reference they read wired here.
#include "engine/ui/CoverScreen.hpp"
#include "engine/core/Engine.hpp"
#include "engine/physics2d/Physics2D.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/TweenPosition.hpp"
#include "engine/ui/TweenScale.hpp"
#include "scene/SceneContext.hpp"
#include "scene/ZimbalScene.hpp"
#include "scene/play/PlayBuild.hpp"
#include "src/data/GameSettings.hpp"
#include "src/data/SaveData.hpp"
#include "src/data/TableManager.hpp"
#include "src/game/AimGuide.hpp"
#include "src/game/BackPool.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/Block.hpp"
#include "src/game/BlockManager.hpp"
#include "src/game/FieldFeedback.hpp"
#include "src/game/GameObjectPool.hpp"
#include "src/game/GameRecorder.hpp"
#include "src/game/InGame.hpp"
#include "src/game/TouchManager.hpp"
#include "src/game/bombEff.hpp"

using namespace play;

namespace {
// The widest the ball count may print, from just right of the skin to short of the speed button.
constexpr int BALL_COUNT_WIDTH = 250;
template <class T>
T* Ensure(zb::GameObject& managers)
{
    T* existing = managers.GetComponent<T>();
    return existing ? existing : managers.AddComponent<T>();
}
}  // namespace

void BuildPlayScreen(SceneContext& ctx)
{
    zb::Engine& engine = zb::Engine::Current();
    engine.SetLayerName(BLOCK_LAYER, "block");
    engine.SetLayerName(BLAST_LAYER, "blast");
    // Balls never meet each other or the blast beams; beams only look for blocks.
    zb::Physics2D::IgnoreLayerCollision(BALL_LAYER, BALL_LAYER);
    zb::Physics2D::IgnoreLayerCollision(BALL_LAYER, BLAST_LAYER);
    zb::Physics2D::IgnoreLayerCollision(BLAST_LAYER, BLAST_LAYER);
    zb::Physics2D::IgnoreLayerCollision(BLAST_LAYER, 0);

    zb::GameObject* panel = ctx.panels[1];
    zb::GameObject* background = SpriteNode("Background", panel, {0, 0}, "bg01", 720, 1280, DEPTH_BACKGROUND);
    background->AddComponent<zb::CoverScreen>();  // a tall phone's bars show the background too
    FieldParts field = BuildField(panel);

    // Templates and their pools. Pools live in the field's frame, so an effect placed at a block's
    // field position appears over it.
    GameObjectPool* blockPool = MakePool("BlockPool", field.field, BuildBlockTemplate(), 64);
    GameObjectPool* ballPool = MakePool("BallPool", field.field, BuildBallTemplate(), 64);
    zb::GameObject* breakTemplate = BuildBreakTemplate();
    GameObjectPool* breakPool = MakePool("BreakPool", field.field, breakTemplate, 16);
    zb::GameObject* bombTemplate = BuildBombTemplate();
    GameObjectPool* bombPool = MakePool("BombPool", field.field, bombTemplate, 8);
    breakTemplate->GetComponent<BackPool>()->m_backPool = breakPool;
    bombTemplate->GetComponent<bombEff>()->m_pool = bombPool;
    Block* block = blockPool->MakeObject->GetComponent<Block>();
    block->m_pool = blockPool;
    block->m_bombPool = bombPool;
    block->m_particle = breakPool;

    // The head-up display, in one row between the banner advert (the top 100 units while a game
    // is played) and the field's top line.
    zb::GameObject* hud = Node("Hud", panel);
    zb::Label* score = LabelNode("Score", hud, {0, 500}, "0", 64, DEPTH_HUD);
    auto* scorePop = score->gameObject().AddComponent<zb::TweenScale>();
    scorePop->method = zb::Tween::Method::EaseOut;
    scorePop->SetEnabled(false);
    SpriteNode("BestFrame", hud, {-230, 500}, "score_frame", 200, 52, DEPTH_HUD - 1, Rgb(20, 26, 51, 200), true);
    zb::Label* best = LabelNode("Best", hud, {-230, 502}, "BEST 0", 30, DEPTH_HUD, Rgb(255, 201, 40));
    SpriteNode("CoinFrame", hud, {230, 500}, "score_frame", 200, 52, DEPTH_HUD - 1, Rgb(20, 26, 51, 200), true);
    SpriteNode("CoinIcon", hud, {175, 500}, "coin_icon", 40, 40, DEPTH_HUD);
    zb::Label* coin = LabelNode("Coin", hud, {246, 502}, "x0", 30, DEPTH_HUD);
    zb::GameObject* skinIcon = SpriteNode("BallSkin", hud, {-60, -515}, "ball01", 34, 34, DEPTH_HUD);
    // The count grows to the right of the skin ("x1000 +1000" at most) and shrinks before it would
    // reach the speed button.
    zb::Label* balls = LabelNode("BallCount", hud, {-32, -515}, "x1", 34, DEPTH_HUD);
    balls->SetPivot(zb::Widget::Pivot::Left);
    balls->SetAlignment(zb::Label::Alignment::Left);
    balls->SetOverflow(zb::Label::Overflow::ShrinkContent);
    balls->SetDimensions(BALL_COUNT_WIDTH, 44);

    zb::GameObject* fast = SpriteNode("FastButton", hud, {290, -575}, "round_button_dark", 100, 100, DEPTH_HUD);
    zb::GameObject* fastIcon = SpriteNode("Icon", fast, {0, 12}, "play2_icon", 54, 54, DEPTH_HUD + 1);
    zb::Label* fastCaption = LabelNode("Caption", fast, {0, -27}, "x1", 26, DEPTH_HUD + 1);

    // The recall button, shown once a volley has flown for a while.
    zb::GameObject* recall = SpriteNode("RecallButton", hud, {170, -575}, "round_button_dark", 100, 100, DEPTH_HUD);
    SpriteNode("Icon", recall, {0, 12}, "retry_icon", 50, 50, DEPTH_HUD + 1);
    zb::Label* recallCaption = LabelNode("Caption", recall, {0, -29}, "RECALL", 20, DEPTH_HUD + 1);
    recallCaption->SetOverflow(zb::Label::Overflow::ShrinkContent);
    recallCaption->SetDimensions(76, 24);  // inside the round button's face
    recall->SetActive(false);

    // The aim guide's dots: the line to the first strike and the short stretch after it.
    zb::GameObject* guideNode = Node("AimGuide", field.field);
    auto* guide = guideNode->AddComponent<AimGuide>();
    for (int i = 0; i < 48; ++i) {
        zb::GameObject* dot =
            SpriteNode("Dot", guideNode, {0, 0}, "aim_dot", 12, 12, DEPTH_ARROW, Rgb(255, 255, 255, 200));
        dot->SetActive(false);
        guide->m_dots.push_back(dot);
    }
    for (int i = 0; i < 6; ++i) {
        zb::GameObject* dot =
            SpriteNode("Bounce", guideNode, {0, 0}, "aim_dot", 10, 10, DEPTH_ARROW, Rgb(255, 201, 40, 220));
        dot->SetActive(false);
        guide->m_bounce.push_back(dot);
    }
    guide->m_ballLayer = BALL_LAYER;
    guide->m_ballRadius = BALL_RADIUS;

    zb::GameObject* gameOver = BuildGameOverPanel(panel);

    // The managers sit on the always-active managers object so that they are found (and run)
    // whichever screen is shown. The save and the item tables are read when the scene is made,
    // before any screen asks for them; a builder that already made them keeps its own.
    Ensure<SaveData>(*ctx.managers);
    Ensure<TableManager>(*ctx.managers);
    Ensure<TouchManager>(*ctx.managers);
    Ensure<GameSettings>(*ctx.managers);
    Ensure<GameRecorder>(*ctx.managers);
    auto* blocks = ctx.managers->AddComponent<BlockManager>();
    blocks->m_pool = blockPool;
    blocks->m_makePos = field.rows;
    blocks->m_tp = field.rows->GetComponent<zb::TweenPosition>();
    blocks->m_label = score;
    zb::Binding finish;
    finish.target = blocks;
    finish.operation = "FinishMove";
    blocks->m_tp->onFinished.push_back(finish);

    auto* feedback = Ensure<FieldFeedback>(*ctx.managers);
    feedback->m_camera = ctx.uiCamera;
    feedback->m_scorePop = scorePop;

    auto* ballManager = ctx.managers->AddComponent<BallManager>();
    ballManager->m_pool = ballPool;
    ballManager->m_ballCountLabel = balls;
    ballManager->m_recallButton = recall;

    auto* game = ctx.managers->AddComponent<InGame>();
    game->m_uicamera = ctx.uiCamera;
    game->m_ballSpriteInfo = skinIcon->GetComponent<zb::Sprite>();
    game->m_bgSprite = background->GetComponent<zb::Sprite>();
    game->m_arrowObj = field.arrow;
    game->m_arrowObjScale = field.arrowScale;
    game->m_charObj = field.character;
    game->m_gameOver = gameOver;
    game->m_coin = coin;
    game->m_hand = field.hand;
    game->m_bestScore = best;
    game->m_fastButton = fastIcon->GetComponent<zb::Sprite>();
    game->m_fastCaption = fastCaption;
    game->m_aimGuide = guide;
    game->m_arrowSprite = field.arrowShaft;
    game->m_charBody = field.characterBody;
    game->m_endMark = field.endMark;
    game->m_endMarkFace = field.endMarkFace;
    game->m_endMarkCount = field.endMarkCount;

    BindClick(fast, game, "OnButtonFast");
    BindClick(recall, game, "OnButtonRecall");
    BindClick(gameOver->FindChild("OneMoreButton"), game, "OnButtonOneMore");
    BindClick(gameOver->FindChild("EndButton"), game, "OnButtonEndGame");
}
