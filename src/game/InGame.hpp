#pragma once
// The game controller of the play screen. A small state machine, run once per frame, starts a game
// (fresh or resumed from the save), lets the player aim while nothing flies, hands the shot to the
// ball manager, watches for the end of the game, offers one continue, and finally opens the
// game-end screen or goes back to the title. It is the one listener of the touch dispatcher.
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "src/framework/Singleton.hpp"
#include "src/game/TouchManager.hpp"

namespace zb {
class Camera;
class Sprite;
class Label;
}  // namespace zb
class AimGuide;
class BlockBase;
class SaveData;

class InGame final : public Singleton<InGame>, public TouchObserver {
    ZB_COMPONENT(InGame)
public:
    enum GAME_MODE : int32_t {
        STATY = 0,      // idle: the play screen is not running
        INIT = 1,       // one frame of set-up for a new or resumed game
        WAIT = 2,       // one second before the first row of a fresh game
        LOAD = 3,       // one frame that builds the field
        PLAY = 4,       // the game runs; aiming is possible
        END = 5,        // the game-over panel waits for a button
        REPLAY = 6,     // one frame that starts the game afresh
        GOENDPAGE = 7,  // one frame that closes the game and opens the game-end screen
    };

    GAME_MODE m_mode = STATY;
    zb::Ref<zb::Camera> m_uicamera;
    zb::Ref<zb::Sprite> m_ballSpriteInfo;
    zb::Ref<zb::Sprite> m_bgSprite;
    zb::Ref<zb::GameObject> m_arrowObj;       // its local position is the firing point
    zb::Ref<zb::GameObject> m_arrowObjScale;  // the arrow's scaled part
    zb::Ref<zb::GameObject> m_charObj;        // stands at the firing point; carries a position tween
    bool m_touch = false;                     // an accepted press is held
    zb::Vector2 m_dir;                        // aim, unit length
    zb::Ref<zb::GameObject> m_gameOver;
    zb::Ref<zb::Label> m_coin;
    zb::Ref<zb::GameObject> m_hand;
    bool m_useOneMore = false;
    zb::Ref<zb::Label> m_bestScore;
    float m_oldTimeScale = 1;  // kept by the pause menu
    int32_t m_hitCount = 0;
    float m_waitTime = 0;
    zb::Vector2 m_startPos;  // screen position of the current touch
    zb::Vector2 m_oldPos;    // screen position of the arrow at the press
    double m_angle = 0;      // last aim in degrees, positive anticlockwise
    zb::Ref<zb::Sprite> m_fastButton;
    zb::Ref<zb::Label> m_fastCaption;  // "x1", "x2", "x3" beside the speed arrows
    zb::Ref<AimGuide> m_aimGuide;
    bool m_keyAim = false;               // the aim is being turned with the keyboard
    bool m_cancelAim = false;            // the finger is on the launcher: letting go there takes the shot back
    zb::Ref<zb::Sprite> m_arrowSprite;   // greyed while the finger is on the launcher
    zb::Ref<zb::GameObject> m_charBody;  // the character's picture, beside the firing point
    zb::Ref<zb::GameObject> m_endMark;   // where the block that ended the game stood
    zb::Ref<zb::Sprite> m_endMarkFace;   // its face, as the block showed it
    zb::Ref<zb::Label> m_endMarkCount;   // its count

    // Games that reached the game-end screen in this run, and whether the last one beat the best
    // score the game started with (the game-end screen celebrates it once).
    int32_t m_endedGames = 0;
    bool m_lastWasNewBest = false;
    int32_t m_bestAtStart = 0;

    // The greatest aim angle from straight up, either side.
    static constexpr float MAX_AIM_DEGREES = 75.0f;
    // The launcher as drawn (the resting ball and the character beside it), in UI units from the
    // firing point: a release on it, below the bottom line, fires nothing. Anywhere else aims.
    static constexpr float CANCEL_HALF_WIDTH = 80.0f;
    static constexpr float CANCEL_BELOW = 40.0f;
    // The bottom line's top edge, in UI units above the launcher's resting height.
    static constexpr float CANCEL_LINE_ABOVE = 20.0f;
    // The character stands this far to the left of the firing point, or to its right where the
    // left wall would cut it (UI units from the firing point to the picture's centre).
    static constexpr float CHARACTER_SIDE = 44.0f;
    static constexpr float CHARACTER_HALF_WIDTH = 30.0f;
    static constexpr float FIELD_HALF_WIDTH = 350.0f;
    // The "drag to aim" hint shows until the player has fired this many shots, then never again.
    static constexpr int AIM_HINT_SHOTS = 3;
    // Degrees a second the aim turns while a turn key is held.
    static constexpr float KEY_TURN_SPEED = 70.0f;

    void SetPlay();
    // Starts the game afresh: the field is cleared, the saved game in progress is discarded.
    void Restart();
    void SetGameOver();
    void SetOneMore();
    void OnButtonOneMore();
    void OnButtonEndGame();
    void OnButtonFast();
    // Brings the flying volley home (the recall button, the R key).
    void OnButtonRecall();
    // Whether the player may aim now: a game is played, nothing flies, the menu is closed.
    bool CanAim() const;
    // CanAim, and the field has settled: the rows have slid into place and the ball rests at the
    // firing point. When the player program and replays take their shots.
    bool FieldSettled() const;
    // Keyboard aiming: turns the aim by degrees (starting it straight up when none is shown), and
    // fires along the shown aim. FireAt fires at once at the given angle (also the replays').
    void TurnAim(float degrees);
    void FireAim();
    void FireAt(float degrees);
    // True when a finger at this screen point would cancel the shot.
    bool InCancelZone(zb::Vector2 screen) const;
    void GoMain();
    void Init();
    void SetBallSprite();
    void SetBgSprite();
    void SetCharPos(zb::Vector3 pos);
    // Degrees about z that turn straight up towards posend as seen from posStart, within +-75.
    float GetRotFromVectors(zb::Vector2 posStart, zb::Vector2 posend);
    void OnTouchEvent(const TouchManager::TouchData& tdata) override;
    // Keeps the game in progress in the save and writes the file at once. Called when a turn's
    // row has been made (the field is kept as it will stand when the row's slide ends, so a shot
    // fired during the slide is never part of it), after a continue, and when a slide ends that
    // no save has followed yet (a fresh game's first row).
    void SaveGame();
    void SettingSave();
    // The block that touched the bottom line stays on view under the game-over panel.
    void ShowEndingBlock(const BlockBase& block);
    // The rows made when the game was last saved; -1: not saved since it started.
    int32_t m_savedRows = -1;

    // The arrow's position in screen pixels (origin lower left), as touches are given.
    zb::Vector2 ArrowScreenPosition() const;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void VisitRefs(const zb::RefVisitor& v) override;
    const zb::OperationTable& Operations() const override;

private:
    void SetSpeed(float scale, const char* icon);
    void AimAt(float degrees);
    // Fires the volley along m_dir from the firing point.
    void Fire();
    bool IsPaused() const;
    static void DiscardSavedGame();
    // The steps of a played frame.
    void ShowLabels(const SaveData& save);
    void FollowFinger();
    void ShowAim();
    void KeepCharacterInField();
    void ShowAimHint();
    void SetArrowGreyed(bool greyed);
    void HideEndingBlock();
    bool m_arrowGreyed = false;
    bool m_hintPaused = false;             // the hint was put away for the pause menu, and comes back after it
    std::string m_shownBest, m_shownCoin;  // what the labels show, so they are set only on change
};
