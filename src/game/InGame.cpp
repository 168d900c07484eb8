#include "src/game/InGame.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Trig.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/TweenPosition.hpp"
#include "src/data/SaveData.hpp"
#include "src/data/GameSettings.hpp"
#include "src/game/AimGuide.hpp"
#include "src/game/BlockBase.hpp"
#include "src/game/Buzz.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/GameRecorder.hpp"
#include "src/game/Block.hpp"
#include "src/game/BlockManager.hpp"
#include "src/game/SavedGameCheck.hpp"
#include "src/game/SkinLookup.hpp"
#include "src/game/PlayScreens.hpp"
#include "src/services/BannerAdsManger.hpp"
#include "src/services/GooglePlayerManager.hpp"
#include "src/services/NubisAdsManager.hpp"
#include "src/sound/SoundPlayer.hpp"
#include "src/uieff/UIEffPlayerManager.hpp"

namespace {
// Init gives this one local position to the arrow, the character and balls->m_firstPos, so the
// three start a game together.
constexpr zb::Vector3 HOME_ARROW_POSITION{0, -463, 0};

void PlayButtonSound()
{
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlayClick();
}
}  // namespace

// ---- states --------------------------------------------------------------------------------------

void InGame::Start()
{
    // Takes the firing point from where the arrow is placed, so m_firstPos agrees with it before
    // Init or a save sets either.
    if (BallManager* balls = BallManager::Instance())
        if (zb::GameObject* arrow = m_arrowObj.get()) balls->m_firstPos = arrow->transform().localPosition();
}

// Changes only the mode; the set-up itself runs in the next Update that finds its managers.
void InGame::SetPlay() { m_mode = INIT; }

// Nothing is cleared during this call: the REPLAY case does it in Update, so the caller still sees
// the old field when this returns.
void InGame::Restart() { m_mode = REPLAY; }

void InGame::SetSpeed(float scale, const char* icon)
{
    if (zb::Sprite* fast = m_fastButton.get()) fast->SetSpriteName(icon);
    if (zb::Label* caption = m_fastCaption.get()) caption->SetText("x" + std::to_string(static_cast<int>(scale)));
    zb::Time::SetTimeScale(scale);
}

bool InGame::IsPaused() const
{
    const PlayScreens* screens = PlayScreens::Installed();
    return screens && screens->IsPaused();
}

void InGame::DiscardSavedGame()
{
    // Clears only the flag and leaves the saved data in place. That is enough, because INIT and
    // LOAD look at the flag to choose between resuming and starting fresh.
    if (SaveData* save = SaveData::Instance()) save->save.m_isSave = false;
    SaveData::m_stime = 3;
}

void InGame::Update()
{
    BallManager* balls = BallManager::Instance();
    BlockManager* blocks = BlockManager::Instance();
    SaveData* save = SaveData::Instance();
    if (!balls || !blocks || !save) return;

    switch (m_mode) {
        case INIT: {
            m_hitCount = 0;
            m_savedRows = -1;
            if (BannerAdsManger* banner = BannerAdsManger::Instance()) banner->ShowAd();
            SetBallSprite();
            SetBgSprite();
            m_waitTime = 0;
            if (TouchManager* touch = TouchManager::instance) {
                touch->init();
                touch->Add(this);
            }
            SavedGameCheck::DropUnplayable(save->save);
            m_mode = save->save.m_isSave ? LOAD : WAIT;
            m_waitTime = 0;
            SetSpeed(1, "play2_icon");
            break;
        }
        case WAIT:
            m_waitTime += zb::Time::deltaTime();
            if (m_waitTime > 1.0f) {
                m_mode = LOAD;
                m_waitTime = 0;
            }
            break;
        case LOAD:
            if (GameRecorder* recorder = GameRecorder::Instance())
                recorder->OnGameStart(save->save.m_isSave, save->save.data.score);
            m_bestAtStart = save->save.user.bestScore;
            if (save->save.m_isSave) {
                m_hitCount = 1;  // a resumed game is exempt from the idle rule
                SettingSave();
            } else {
                blocks->MakeNewLine();
            }
            if (zb::GameObject* arrow = m_arrowObj.get()) balls->InitSetBall(arrow->transform().localPosition());
            m_mode = PLAY;
            break;
        case PLAY:
            if (m_hitCount <= 0 && blocks->makeCount >= 11) {
                SetGameOver();
                break;
            }
            if (IsPaused()) m_touch = false;
            ShowLabels(*save);
            FollowFinger();
            ShowAim();
            KeepCharacterInField();
            break;
        case END:
        case STATY:
            break;
        case REPLAY:
            // A restart is a new game: the old field goes, and so does the saved game in progress
            // (otherwise the next frame would resume it instead of starting afresh).
            if (zb::GameObject* over = m_gameOver.get()) over->SetActive(false);
            HideEndingBlock();
            balls->BallClear();
            blocks->BlockClear();
            balls->Init();
            blocks->Init();
            Init();
            m_useOneMore = false;
            m_hitCount = 0;
            DiscardSavedGame();
            SetSpeed(1, "play2_icon");
            if (GameRecorder* recorder = GameRecorder::Instance()) recorder->OnGameAbandoned();
            m_mode = LOAD;
            break;
        case GOENDPAGE:
            if (GameRecorder* recorder = GameRecorder::Instance()) recorder->OnGameFinished();
            ++m_endedGames;
            m_lastWasNewBest = blocks->m_lastcount > m_bestAtStart && save->save.user.bestScore >= blocks->m_lastcount;
            SetSpeed(1, "play2_icon");
            m_useOneMore = false;
            if (zb::GameObject* over = m_gameOver.get()) over->SetActive(false);
            HideEndingBlock();
            balls->Init();
            blocks->Init();
            Init();
            if (PlayScreens* screens = PlayScreens::Installed()) screens->ShowGameEnd();
            if (TouchManager* touch = TouchManager::instance) touch->init();
            if (BannerAdsManger* banner = BannerAdsManger::Instance()) banner->EndAd();
            if (GooglePlayerManager* board = GooglePlayerManager::Instance()) {
                if (const GameRecorder* recorder = GameRecorder::Instance())
                    board->m_gameRecord = recorder->finishedRecordText();
                board->SetScoreLeaderBoard();
            }
            m_mode = STATY;
            break;
    }
}

// ---- the steps of a played frame ------------------------------------------------------------------

void InGame::ShowLabels(const SaveData& save)
{
    if (zb::Label* label = m_bestScore.get()) {
        std::string text = "BEST " + std::to_string(save.save.user.bestScore);
        if (text != m_shownBest) {
            label->SetText(text);
            m_shownBest = std::move(text);
        }
    }
    if (zb::Label* label = m_coin.get()) {
        std::string text = "x" + std::to_string(save.save.user.coin);
        if (text != m_shownCoin) {
            label->SetText(text);
            m_shownCoin = std::move(text);
        }
    }
}

// The aim follows the finger; on the launcher it keeps the last aim and the shot is marked as
// taken back. A turn key's aim ends when aiming is no longer possible.
void InGame::FollowFinger()
{
    if (m_touch) {
        m_cancelAim = InCancelZone(m_startPos);
        if (!m_cancelAim) AimAt(GetRotFromVectors(m_oldPos, m_startPos));
    } else {
        m_cancelAim = false;
        if (m_keyAim && !CanAim()) m_keyAim = false;
    }
}

// The arrow along the aim with the guide's dots; on the launcher the arrow greys and the guide
// goes, so the player sees that letting go there fires nothing.
void InGame::ShowAim()
{
    zb::GameObject* arrow = m_arrowObj.get();
    AimGuide* guide = m_aimGuide.get();
    if (!m_touch && !m_keyAim) {
        if (arrow) arrow->SetActive(false);
        if (guide) guide->Hide();
        return;
    }
    if (arrow) {
        arrow->SetActive(true);
        arrow->transform().SetLocalEulerZ(static_cast<float>(m_angle));
    }
    SetArrowGreyed(m_cancelAim);
    if (zb::GameObject* hand = m_hand.get()) hand->SetActive(false);
    if (zb::GameObject* scale = m_arrowObjScale.get()) scale->transform().SetLocalScale(zb::Vector3::One());
    const GameSettings* settings = GameSettings::Instance();
    if (guide && arrow && settings && settings->m_aimGuide && !m_cancelAim) {
        const zb::Vector3 from = arrow->transform().position();
        guide->Show({from.x, from.y}, m_dir);
    } else if (guide) {
        guide->Hide();
    }
}

void InGame::SetArrowGreyed(bool greyed)
{
    if (greyed == m_arrowGreyed) return;
    m_arrowGreyed = greyed;
    if (zb::Sprite* shaft = m_arrowSprite.get())
        shaft->SetColor(greyed ? zb::Color{0.55f, 0.58f, 0.66f, 0.55f} : zb::Color{1, 1, 1, 220.0f / 255.0f});
}

// The character stands to the left of the firing point, or to its right near the left wall,
// so that it is always whole inside the field.
void InGame::KeepCharacterInField()
{
    const zb::GameObject* character = m_charObj.get();
    zb::GameObject* body = m_charBody.get();
    if (!character || !body) return;
    const float x = character->transform().localPosition().x;
    const bool right = x - CHARACTER_SIDE - CHARACTER_HALF_WIDTH < -FIELD_HALF_WIDTH;
    const zb::Vector3 at = body->transform().localPosition();
    const float side = right ? CHARACTER_SIDE : -CHARACTER_SIDE;
    if (at.x != side) body->transform().SetLocalPosition({side, at.y, at.z});
}

// Runs after the frame's effect scripts, which show the hint and sway it: a player who has fired
// their first shots never sees it again, and under the pause menu it is put away (nothing moves
// under a pause), to come back when the menu closes.
void InGame::LateUpdate() { ShowAimHint(); }

void InGame::ShowAimHint()
{
    zb::GameObject* hand = m_hand.get();
    if (!hand) return;
    const GameSettings* settings = GameSettings::Instance();
    const bool learnt = settings && settings->m_aimHintShots >= AIM_HINT_SHOTS;
    if (hand->activeSelf() && (learnt || m_mode == STATY || m_mode == END)) {
        hand->SetActive(false);
        return;
    }
    if (hand->activeSelf() && IsPaused()) {
        hand->SetActive(false);
        m_hintPaused = true;
        return;
    }
    if (m_hintPaused && !IsPaused()) {
        m_hintPaused = false;
        if (learnt || !CanAim() || m_touch || m_keyAim) return;
        hand->SetActive(true);
        UIEffPlayerManager::Get()->play("HintSway");
    }
}

void InGame::ShowEndingBlock(const BlockBase& block)
{
    zb::GameObject* mark = m_endMark.get();
    if (!mark) return;
    const zb::Vector3 at = block.FieldPosition();
    mark->transform().SetLocalPosition({at.x, at.y, 0});
    const zb::Sprite* face = block.m_blockSprite.get();
    if (zb::Sprite* copy = m_endMarkFace.get(); copy && face) {
        copy->SetSpriteName(face->spriteName());
        copy->SetColor(face->color());
    }
    if (zb::Label* count = m_endMarkCount.get()) count->SetNumber(block.m_count);
    // A diamond stays a diamond.
    const bool diamond = block.m_blockType == BLOCK_TYPE::TURN;
    mark->transform().SetLocalEulerZ(diamond ? 45.0f : 0.0f);
    mark->transform().SetLocalScale(diamond ? zb::Vector3{0.7f, 0.7f, 0.7f} : zb::Vector3::One());
    if (zb::Label* count = m_endMarkCount.get()) {
        count->transform().SetLocalEulerZ(diamond ? -45.0f : 0.0f);
        count->transform().SetLocalScale(diamond ? zb::Vector3{1.3f, 1.3f, 1.3f} : zb::Vector3::One());
    }
    mark->SetActive(true);
}

void InGame::HideEndingBlock()
{
    if (zb::GameObject* mark = m_endMark.get()) mark->SetActive(false);
}

// ---- aiming --------------------------------------------------------------------------------------

float InGame::GetRotFromVectors(zb::Vector2 posStart, zb::Vector2 posend)
{
    float angle = zb::Trig::Atan2(posend.x - posStart.x, posend.y - posStart.y) * -57.29578f;
    if (angle > MAX_AIM_DEGREES) angle = MAX_AIM_DEGREES;
    if (angle < -MAX_AIM_DEGREES) angle = -MAX_AIM_DEGREES;
    m_angle = angle;
    return angle;
}

void InGame::AimAt(float degrees)
{
    const zb::Vector2 up{0, 1};
    // Sets only m_dir. Fire records m_angle but shoots along m_dir, so a caller that goes on to
    // fire must set m_angle to the same value, as GetRotFromVectors, TurnAim and FireAt do.
    m_dir = zb::RotateDegrees(up, degrees);
}

zb::Vector2 InGame::ArrowScreenPosition() const
{
    const zb::GameObject* arrow = m_arrowObj.get();
    const zb::Camera* camera = m_uicamera.get();
    // With no arrow or camera the result is (0, 0), the lower left corner of the screen.
    if (!arrow || !camera) return {};
    const zb::Vector3 screen = camera->WorldToScreenPoint(arrow->transform().position());
    return {screen.x, screen.y};
}

void InGame::OnTouchEvent(const TouchManager::TouchData& tdata)
{
    BallManager* balls = BallManager::Instance();
    // A turn ends 0.2 s after the last ball is home, with the new row and the collected balls:
    // until then aiming waits, as it does while the volley flies.
    if (!balls || balls->m_isStart || balls->m_isTurnEnding || m_mode != PLAY) return;
    if (IsPaused()) {
        m_touch = false;
        return;
    }
    // A press lower on the screen than the arrow is not taken up: with the arrow at y 200, one at
    // 150 is ignored and one at 200 accepted. As m_touch stays false, the moves and release that
    // follow are ignored too.
    if (tdata.type == TouchManager::PRESS && ArrowScreenPosition().y > tdata.y) return;
    if (tdata.type == TouchManager::PRESS) m_keyAim = false;  // the finger takes over

    switch (tdata.type) {
        case TouchManager::PRESS:
            zb::Log::Info("[keyObserver]:press");
            // The arrow goes to the current firing point before m_oldPos is read from it; the
            // other way round, the angle would be measured from where the arrow stood before.
            if (zb::GameObject* arrow = m_arrowObj.get()) arrow->transform().SetLocalPosition(balls->m_firstPos);
            m_touch = true;
            m_startPos = {tdata.x, tdata.y};
            m_oldPos = ArrowScreenPosition();
            // No aim exists yet for this press; a release before the next frame aims on its own.
            m_dir = {};
            break;
        case TouchManager::MOVE:
            // Only stores the point. Update turns it into an aim once per frame, however many
            // moves arrive in between.
            if (m_touch) m_startPos = {tdata.x, tdata.y};
            break;
        case TouchManager::RELEASE:
            if (m_touch) {
                zb::Log::Info("[keyObserver]:release");
                // Cleared before the outcome is known, so neither a cancelled shot nor a fired one
                // leaves the press held.
                m_touch = false;
                // Let go on the launcher: the player took the shot back.
                if (InCancelZone({tdata.x, tdata.y})) {
                    m_cancelAim = false;
                    if (zb::GameObject* arrow = m_arrowObj.get()) arrow->SetActive(false);
                    if (AimGuide* guide = m_aimGuide.get()) guide->Hide();
                    break;
                }
                // A release that no frame has aimed for yet (pressed and let go at once) fires
                // where the finger is, as the player would see the arrow point, never along (0, 0).
                if (m_dir.SqrMagnitude() < 1e-6f) AimAt(GetRotFromVectors(m_oldPos, m_startPos));
                Fire();
            }
            break;
    }
}

bool InGame::InCancelZone(zb::Vector2 screen) const
{
    const zb::GameObject* arrow = m_arrowObj.get();
    const zb::Camera* camera = m_uicamera.get();
    if (!arrow || !camera) return false;
    const zb::Vector3 at = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    const zb::Vector3 launcher = arrow->transform().position();
    const float dx = at.x - launcher.x, dy = at.y - launcher.y;
    return dy < CANCEL_LINE_ABOVE && dy > -CANCEL_BELOW && std::fabs(dx) <= CANCEL_HALF_WIDTH;
}

bool InGame::CanAim() const
{
    const BallManager* balls = BallManager::Instance();
    // OnTouchEvent makes the same checks in its own code, so a new condition for aiming has to go
    // in both places.
    return m_mode == PLAY && balls && !balls->m_isStart && !balls->m_isTurnEnding && !IsPaused();
}

bool InGame::FieldSettled() const
{
    const BallManager* balls = BallManager::Instance();
    const BlockManager* blocks = BlockManager::Instance();
    if (!CanAim() || !blocks) return false;
    // An enabled slide means the rows are still moving. Without a tween there is nothing to wait
    // for and the test passes.
    if (const zb::TweenPosition* slide = blocks->m_tp.get(); slide && slide->enabled()) return false;
    // balls needs no check here, since CanAim has already returned false if there is no ball
    // manager.
    const zb::GameObject* resting = balls->m_firstGameobj.get();
    return resting && resting->activeSelf();
}

void InGame::Fire()
{
    BallManager* balls = BallManager::Instance();
    if (!balls) return;
    const zb::Vector3 start = m_arrowObj ? m_arrowObj->transform().localPosition() : balls->m_firstPos;
    // Not while a volley flies or its row is still being made: the shot would belong to no turn.
    if (balls->m_isStart || balls->m_isTurnEnding) return;
    if (GameRecorder* recorder = GameRecorder::Instance()) recorder->OnShot(static_cast<float>(m_angle));
    balls->SetBall(start, m_dir.Normalized());
    if (GameSettings* settings = GameSettings::Instance()) settings->CountAimHintShot(AIM_HINT_SHOTS);
    m_hintPaused = false;
    if (zb::GameObject* hand = m_hand.get()) hand->SetActive(false);
    if (zb::GameObject* arrow = m_arrowObj.get()) arrow->SetActive(false);
    if (AimGuide* guide = m_aimGuide.get()) guide->Hide();
}

void InGame::TurnAim(float degrees)
{
    if (!CanAim() || m_touch) return;
    BallManager* balls = BallManager::Instance();
    // The first turn starts from straight up, not from the last shot's angle, and the step is then
    // added: a first call with 5 shows 5 degrees. Later turns stop at the limit, so 73 plus 5
    // becomes 75.
    if (!m_keyAim) {
        m_keyAim = true;
        m_angle = 0;
        if (zb::GameObject* arrow = m_arrowObj.get()) arrow->transform().SetLocalPosition(balls->m_firstPos);
    }
    float angle = static_cast<float>(m_angle) + degrees;
    if (angle > MAX_AIM_DEGREES) angle = MAX_AIM_DEGREES;
    if (angle < -MAX_AIM_DEGREES) angle = -MAX_AIM_DEGREES;
    m_angle = angle;
    AimAt(angle);
}

void InGame::FireAim()
{
    // A held finger has priority over the keys, here as in TurnAim.
    if (!CanAim() || m_touch) return;
    if (!m_keyAim) TurnAim(0);  // a shot straight up when the aim was never turned
    m_keyAim = false;
    FireAt(static_cast<float>(m_angle));
}

void InGame::FireAt(float degrees)
{
    if (!CanAim()) return;
    BallManager* balls = BallManager::Instance();
    if (zb::GameObject* arrow = m_arrowObj.get()) arrow->transform().SetLocalPosition(balls->m_firstPos);
    // The angle is used as given, without the limit of MAX_AIM_DEGREES that touch and keyboard
    // aiming apply beforehand, so callers must pass one within range.
    m_angle = degrees;
    AimAt(degrees);
    Fire();
}

void InGame::OnButtonRecall()
{
    BallManager* balls = BallManager::Instance();
    // Checked before the sound, so a press that can recall nothing stays silent.
    if (!balls || !balls->CanRecall()) return;
    PlayButtonSound();
    balls->RequestRecall();
}

// ---- game over and continue ---------------------------------------------------------------------

void InGame::SetGameOver()
{
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->NubisEffPlay(EFF_SOUND::END, 0.1f);
    Buzz::GameOver();
    if (GameRecorder* recorder = GameRecorder::Instance()) recorder->OnGameOver();
    // An aim under way when the game ends goes with it.
    m_touch = m_keyAim = m_cancelAim = false;
    if (zb::GameObject* arrow = m_arrowObj.get()) arrow->SetActive(false);
    if (AimGuide* guide = m_aimGuide.get()) guide->Hide();
    if (m_useOneMore) {
        if (BlockManager* blocks = BlockManager::Instance()) blocks->BlockClear();
        m_mode = GOENDPAGE;
    } else {
        if (zb::GameObject* over = m_gameOver.get()) over->SetActive(true);
        m_mode = END;
    }
    DiscardSavedGame();
}

void InGame::OnButtonOneMore()
{
    PlayButtonSound();
    NubisAdsManager* ads = NubisAdsManager::Instance();
    // Granting the continue is left to SetOneMore, which is not called here. If no advert is
    // ready, the button only makes its sound and the panel stays.
    if (ads && ads->CheckAds("onemore")) ads->ShowRewarded("onemore");
}

void InGame::SetOneMore()
{
    m_useOneMore = true;
    if (zb::GameObject* over = m_gameOver.get()) over->SetActive(false);
    HideEndingBlock();
    if (GameRecorder* recorder = GameRecorder::Instance()) recorder->OnContinue();
    m_mode = PLAY;
    SaveGame();
}

void InGame::OnButtonEndGame()
{
    PlayButtonSound();
    if (BlockManager* blocks = BlockManager::Instance()) blocks->BlockClear();
    DiscardSavedGame();
    m_mode = GOENDPAGE;
}

void InGame::OnButtonFast()
{
    // Cycles 1, 2, 3 and back to 1. The exact comparisons work because SetSpeed is given whole
    // numbers, which a float holds exactly. Any other scale, such as 0, is left alone and not
    // recorded.
    const float scale = zb::Time::timeScale();
    if (scale == 1.0f)
        SetSpeed(2, "play3_icon");
    else if (scale == 2.0f)
        SetSpeed(3, "play4_icon");
    else if (scale == 3.0f)
        SetSpeed(1, "play2_icon");
    else
        return;
    // Read back after SetSpeed, so the new speed is recorded and not the one in scale.
    if (GameRecorder* recorder = GameRecorder::Instance()) recorder->OnSpeed(zb::Time::timeScale());
}

void InGame::GoMain()
{
    m_useOneMore = false;
    if (zb::GameObject* over = m_gameOver.get()) over->SetActive(false);
    HideEndingBlock();
    if (BallManager* balls = BallManager::Instance()) {
        balls->BallClear();
        balls->Init();
    }
    if (BlockManager* blocks = BlockManager::Instance()) {
        blocks->BlockClear();
        blocks->Init();
    }
    Init();
    DiscardSavedGame();
    if (GameRecorder* recorder = GameRecorder::Instance()) recorder->OnGameAbandoned();
    if (PlayScreens* screens = PlayScreens::Installed()) screens->ShowTitle();
    if (BannerAdsManger* banner = BannerAdsManger::Instance()) banner->EndAd();
    m_mode = STATY;
}

// ---- set-up --------------------------------------------------------------------------------------

void InGame::Init()
{
    m_savedRows = -1;
    zb::GameObject* arrow = m_arrowObj.get();
    if (arrow) arrow->transform().SetLocalPosition(HOME_ARROW_POSITION);
    if (BallManager* balls = BallManager::Instance()) balls->m_firstPos = HOME_ARROW_POSITION;
    if (zb::GameObject* character = m_charObj.get()) character->transform().SetLocalPosition(HOME_ARROW_POSITION);
}

void InGame::SetBallSprite()
{
    if (zb::Sprite* s = m_ballSpriteInfo.get())
        s->SetSpriteName(SkinLookup::SelectedBallSprite());
    else
        SkinLookup::SelectedBallIndex();  // the correction of a negative selection still applies
}

void InGame::SetBgSprite()
{
    std::string name = SkinLookup::SelectedBgSprite();
    if (zb::Sprite* s = m_bgSprite.get()) s->SetSpriteName(std::move(name));
}

void InGame::SetCharPos(zb::Vector3 /*pos*/)
{
    // The argument is ignored: the character slides from where it stands to balls->m_firstPos,
    // which must therefore hold the new firing point before the call. Without a ball manager both
    // ends are the same and it stays put.
    zb::GameObject* character = m_charObj.get();
    if (!character) return;
    auto* tween = character->GetComponent<zb::TweenPosition>();
    if (!tween) return;
    BallManager* balls = BallManager::Instance();
    tween->SetEnabled(true);
    tween->from = character->transform().localPosition();
    tween->to = balls ? balls->m_firstPos : tween->from;
    tween->delay = 0.1f;
    tween->duration = 0.3f;
    // Follows the new end points and times, so the slide restarts from the character's present
    // place.
    tween->ResetToBeginning();
    tween->PlayForward();
}

// ---- saving and resuming -------------------------------------------------------------------------

void InGame::SaveGame()
{
    if (m_mode != PLAY) return;
    SaveData* save = SaveData::Instance();
    BallManager* balls = BallManager::Instance();
    BlockManager* blocks = BlockManager::Instance();
    if (!save || !balls || !blocks) return;

    save->save.m_isSave = true;
    auto& d = save->save.data;
    zb::GameObject* container = blocks->m_makePos.get();
    d.score = blocks->makeCount;
    d.ballCount = balls->m_count;
    // Where the rows come to rest: a slide still running ends at its target.
    const zb::TweenPosition* slide = blocks->m_tp.get();
    d.boxListPosY = slide && slide->enabled() ? slide->to.y
                    : container               ? container->transform().localPosition().y
                                              : 0.0f;
    // A block that comes to rest past the bottom line has crossed it and is gone by then (an item
    // back in its pool; a solid block ends the game, which its game over keeps): no part of the
    // turn. Resumed below the line, it would never meet it again.
    std::optional<float> lineY;
    const zb::GameObject* line = zb::GameObject::FindWithTag("endline");
    if (line && container) {
        const zb::Transform* field = container->transform().parent();
        const zb::Vector3 at = line->transform().position();
        lineY = field ? field->InverseTransformPoint(at).y : at.y;
    }
    d.arrowX = balls->m_firstPos.x;
    d.arrowY = balls->m_firstPos.y;
    d.blockList.clear();
    d.userOnemore = m_useOneMore;
    if (container) {
        const size_t children = container->childCount();
        for (size_t i = 0; i < children; ++i) {
            zb::GameObject* child = container->GetChild(i);
            if (!child || !child->activeSelf()) continue;
            const Block* block = child->GetComponent<Block>();
            if (!block) continue;
            if (lineY && d.boxListPosY + child->transform().localPosition().y < *lineY) continue;
            SaveData::BlockInfo info;
            info.x = child->transform().localPosition().x;
            info.y = child->transform().localPosition().y;
            info.count = block->m_count;
            info.maxCount = block->m_countMax;
            info.isUse = block->IsSolid() ? (block->ShowsHarderLook() ? 1 : 0) : block->m_isUse;
            info.blockType = block->m_blockType;
            d.blockList.push_back(info);
        }
    }
    // Written now rather than a few frames on: a game closed or killed right after a turn keeps
    // that turn and its best score.
    SaveData::m_stime = -1;
    save->Save();
    m_savedRows = blocks->makeCount;
    if (GameRecorder* recorder = GameRecorder::Instance()) recorder->OnGameSaved();
}

void InGame::SettingSave()
{
    SaveData* save = SaveData::Instance();
    BallManager* balls = BallManager::Instance();
    BlockManager* blocks = BlockManager::Instance();
    if (!save || !balls || !blocks) return;
    const auto& d = save->save.data;

    blocks->makeCount = d.score;
    balls->m_count = d.ballCount;
    balls->m_allCount = d.ballCount;
    if (zb::GameObject* container = blocks->m_makePos.get())
        container->transform().SetLocalPosition({0, d.boxListPosY, 0});
    balls->m_firstPos = {d.arrowX, d.arrowY, 0};
    if (zb::GameObject* arrow = m_arrowObj.get()) {
        arrow->transform().SetLocalPosition(balls->m_firstPos);
        if (zb::GameObject* character = m_charObj.get())
            character->transform().SetLocalPosition(arrow->transform().localPosition());
    }
    m_useOneMore = d.userOnemore;
    m_savedRows = d.score;
    for (const auto& b : d.blockList) blocks->MakeSaveBlock(b.x, b.y, b.blockType, b.count, b.maxCount, b.isUse);
    if (zb::Label* label = blocks->m_label.get()) label->SetText(std::to_string(blocks->makeCount - 1));
    // The score of the game so far, as the end of a turn would have left it: a game that ends
    // before its first volley after the resume ends with it, not with 0.
    blocks->m_lastcount = blocks->makeCount - 1;
}

// ---- wiring --------------------------------------------------------------------------------------

void InGame::VisitRefs(const zb::RefVisitor& v)
{
    v(m_uicamera);
    v(m_ballSpriteInfo);
    v(m_bgSprite);
    v(m_arrowObj);
    v(m_arrowObjScale);
    v(m_charObj);
    v(m_gameOver);
    v(m_coin);
    v(m_hand);
    v(m_bestScore);
    v(m_fastButton);
    v(m_fastCaption);
    v(m_aimGuide);
    v(m_arrowSprite);
    v(m_charBody);
    v(m_endMark);
    v(m_endMarkFace);
    v(m_endMarkCount);
}

const zb::OperationTable& InGame::Operations() const
{
    // Built once, on the first call, and shared from then on. The strings are the lookup names, so
    // renaming a method does not change how it is found, and one that is not listed, such as
    // FireAt, cannot be reached through this table.
    static const zb::OperationTable table = zb::OperationTable::Of<InGame>({
        {"SetPlay", &InGame::SetPlay},
        {"Restart", &InGame::Restart},
        {"SetGameOver", &InGame::SetGameOver},
        {"SetOneMore", &InGame::SetOneMore},
        {"OnButtonOneMore", &InGame::OnButtonOneMore},
        {"OnButtonEndGame", &InGame::OnButtonEndGame},
        {"OnButtonFast", &InGame::OnButtonFast},
        {"OnButtonRecall", &InGame::OnButtonRecall},
        {"GoMain", &InGame::GoMain},
        {"Init", &InGame::Init},
        {"SetBallSprite", &InGame::SetBallSprite},
        {"SetBgSprite", &InGame::SetBgSprite},
        {"SetCharPos", &InGame::SetCharPos},
        {"SaveGame", &InGame::SaveGame},
        {"SettingSave", &InGame::SettingSave},
        {"AimAt", &InGame::AimAt},
        {"IsPaused", &InGame::IsPaused},
    });
    return table;
}
