#include "app/ReplayPlayer.hpp"

#include <ostream>

#include "app/ScriptedPlayer.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/TweenPosition.hpp"
#include "scene/Authoring.hpp"
#include "scene/ZimbalScene.hpp"
#include "src/data/SaveData.hpp"
#include "src/game/Ball.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/GameObjectPool.hpp"
#include "src/game/BlockManager.hpp"
#include "src/game/GameRecorder.hpp"
#include "src/framework/SceneSearch.hpp"
#include "src/game/InGame.hpp"
#include "src/game/TouchManager.hpp"
#include "src/screens/KeyboardControls.hpp"

namespace {
using Kind = ShotRecord::Event::Kind;

// The speed button steps 1, 2, 3, 1: pressed until it shows the recorded speed.
void SpeedTo(float scale)
{
    InGame* game = InGame::Instance();
    for (int i = 0; i < 3 && game && zb::Time::timeScale() != scale; ++i) game->OnButtonFast();
}

// A ball in flight or sliding home.
bool AnyBallMoving(const BallManager& balls)
{
    const GameObjectPool* pool = balls.m_pool.get();
    if (!pool) return false;
    const zb::GameObject& root = pool->gameObject();
    for (size_t i = 0; i < root.childCount(); ++i) {
        const zb::GameObject* child = root.GetChild(i);
        if (!child || !child->activeSelf()) continue;
        const Ball* ball = child->GetComponent<Ball>();
        if (!ball) continue;
        if (!ball->m_isStop) return true;
        if (const zb::TweenPosition* slide = ball->m_tp.get(); slide && slide->enabled()) return true;
    }
    return false;
}

// Beyond the stall rule's 3 s, the time its end of the turn takes (the 0.2 s wait before the row,
// a frame or two) before the field stands ready.
constexpr float STANDSTILL_MARGIN_SECONDS = 0.5f;
}  // namespace

ReplayPlayer::ReplayPlayer(ShotRecord record, std::ostream& out) : m_record(std::move(record)), m_out(out) {}

// Only the field has to be settled; no finger is involved, because Shoot calls FireAt directly.
bool ReplayPlayer::ReadyToAim() const
{
    const InGame* game = InGame::Instance();
    return game && game->FieldSettled();
}

// Stops at the first event that is not its own and leaves m_next on it for the caller. A negative
// step marks a speed change made between volleys; from 0 up it belongs to a volley and is left to
// Shoot. With a speed change at step -1, a reseed and a shot ahead, m_next moves on by two and
// rests on the shot.
void ReplayPlayer::ApplyBetweenVolleys()
{
    while (m_next < m_record.events.size()) {
        const ShotRecord::Event& e = m_record.events[m_next];
        if (e.kind == Kind::Speed && e.step < 0)
            SpeedTo(e.scale);
        else if (e.kind == Kind::Reseed)
            zb::Random::Seed(e.seed);
        else
            break;
        ++m_next;
    }
}

void ReplayPlayer::Shoot()
{
    const float angle = m_record.events[m_next++].angle;
    BallManager* balls = BallManager::Instance();
    m_volleySpeeds.clear();
    // What happened during this volley, at its fixed steps.
    while (m_next < m_record.events.size()) {
        const ShotRecord::Event& e = m_record.events[m_next];
        if (e.kind == Kind::Recall)
            balls->m_recallAtStep = e.step;
        else if (e.kind == Kind::Speed && e.step >= 0)
            m_volleySpeeds.push_back(e);
        else
            break;
        ++m_next;
    }
    m_rowsAtFire = BlockManager::Instance()->makeCount;
    ++m_shotsFired;
    InGame::Instance()->FireAt(angle);
    m_phase = Phase::Flying;
}

void ReplayPlayer::Refuse(const std::string& why)
{
    m_refusal = why;
    m_matched = false;
    m_phase = Phase::Done;
}

void ReplayPlayer::WatchForStandstill()
{
    const InGame* game = InGame::Instance();
    const BallManager* balls = BallManager::Instance();
    const BlockManager* blocks = BlockManager::Instance();
    const zb::TweenPosition* slide = blocks ? blocks->m_tp.get() : nullptr;
    // Still: in play, no ball moving, no turn end or slide of the field under way, and the field not
    // ready for the next shot. The rules end a still volley after 3 s; nothing else stands still.
    const bool still = game && balls && game->m_mode == InGame::PLAY && !balls->m_isTurnEnding &&
                       !(slide && slide->enabled()) && !game->FieldSettled() && !AnyBallMoving(*balls);
    m_stillSeconds = still ? m_stillSeconds + zb::Time::deltaTime() : 0;
    if (m_stillSeconds > BallManager::STALL_SECONDS + STANDSTILL_MARGIN_SECONDS)
        Refuse("not a game these rules play: the game stood still for longer than a turn may (" +
               std::to_string(static_cast<int>(BallManager::STALL_SECONDS)) + " s) after shot " +
               std::to_string(m_shotsFired));
}

void ReplayPlayer::Finish()
{
    const GameRecorder* recorder = GameRecorder::Instance();
    const auto& got = recorder ? recorder->lastResult() : std::nullopt;
    m_phase = Phase::Done;
    if (!got) {
        m_refusal = "the game did not end as recorded";
        return;
    }
    m_lastLine = ShotRecord::Line(*got);
    m_out << m_lastLine << std::endl;
    m_matched = m_record.result && *got == *m_record.result && m_next == m_record.events.size();
    if (!m_record.result)
        m_refusal = "the record has no result to compare with";
    else if (*got == *m_record.result && !m_matched)
        m_refusal = "the game ended before the record did (" + std::to_string(m_record.events.size() - m_next) +
                    " of its events were left)";
    else if (!m_matched)
        m_refusal = "the game ended differently from the record (recorded: " + ShotRecord::Line(*m_record.result) +
                    ", field " + (got->field == m_record.result->field ? "same" : "different") + ")";
}

void ReplayPlayer::Update(zb::Engine& engine)
{
    // Nothing to watch before the loading screen has given way to the game (and asking for the
    // game's managers before their scene exists would make stray ones).
    if (engine.activeScene().name() != ZIMBAL_SCENE_NAME) return;
    InGame* game = InGame::Instance();
    BallManager* balls = BallManager::Instance();
    if (!game || !balls) return;
    // A replay is watched, not played: the field takes no touches or keys and offers no recall.
    if (TouchManager* touch = TouchManager::instance) touch->init();
    if (!m_detached) {
        m_detached = true;
        // The game starts where the recorded one did: its seed, its coins and best score.
        if (GameRecorder* recorder = GameRecorder::Instance()) recorder->m_replay = &m_record;
        if (SaveData* save = SaveData::Instance()) {
            save->save.user.coin = m_record.startCoins;
            save->save.user.bestScore = m_record.startBest;
            save->save.m_isSave = false;
        }
        if (KeyboardControls* keys = SceneSearch::FindFirst<KeyboardControls>()) keys->SetEnabled(false);
        if (zb::GameObject* recall = balls->m_recallButton.get()) recall->SetActive(false);
        balls->m_recallButton = nullptr;
        // Marked as a replay, in the bottom row where the recall button would stand.
        zb::GameObject* over = game->m_gameOver.get();
        zb::Transform* panel = over ? over->transform().parent() : nullptr;
        if (zb::GameObject* gamePanel = panel ? &panel->gameObject() : nullptr) {
            zb::Label* mark = authoring::LabelNode(MARK_NAME, gamePanel, {0, -575}, MARK_TEXT, 34, MARK_DEPTH,
                                                   zb::Color{1, 201 / 255.0f, 40 / 255.0f, 1});
            mark->SetOverflow(zb::Label::Overflow::ShrinkContent);
            mark->SetDimensions(360, 48);
        }
    }

    if (m_phase != Phase::Title && m_phase != Phase::Done && game->m_mode == InGame::STATY) {
        Finish();
        return;
    }
    if (game->m_mode == InGame::END && (m_phase == Phase::Aim || m_phase == Phase::Flying)) {
        m_phase = Phase::GameOver;
        m_waitFrames = 0;
    }

    if (m_phase == Phase::Aim || m_phase == Phase::Flying) {
        WatchForStandstill();
        if (m_phase == Phase::Done) return;
    }

    switch (m_phase) {
        case Phase::Title:
            if (ScriptedPlayer::StartFromTitle(m_waitFrames)) m_phase = Phase::Aim;
            break;
        case Phase::Aim:
            if (!ReadyToAim()) break;
            ApplyBetweenVolleys();
            if (m_next < m_record.events.size() && m_record.events[m_next].kind == Kind::Shot) {
                Shoot();
            } else if (++m_waitFrames > 600) {
                Refuse("the record ends before its game does");
            }
            break;
        case Phase::Flying:
            while (!m_volleySpeeds.empty() && balls->m_isStart && balls->m_volleySteps >= m_volleySpeeds.front().step) {
                SpeedTo(m_volleySpeeds.front().scale);
                m_volleySpeeds.erase(m_volleySpeeds.begin());
            }
            // The turn is over once its row is made (a row slid onto the bottom line ends the game).
            if (!balls->m_isStart && BlockManager::Instance()->makeCount > m_rowsAtFire) {
                m_volleySpeeds.clear();
                m_waitFrames = 0;
                m_phase = Phase::Aim;
            }
            break;
        case Phase::GameOver:
            if (++m_waitFrames < ScriptedPlayer::BUTTON_FRAMES) break;
            m_waitFrames = 0;
            ApplyBetweenVolleys();
            if (m_next < m_record.events.size() && m_record.events[m_next].kind == Kind::Continue) {
                ++m_next;
                game->SetOneMore();
                m_phase = Phase::Aim;
            } else if (ScriptedPlayer::Press("UI Root/Game/GameOver/EndButton")) {
                m_phase = Phase::Leaving;
            }
            break;
        case Phase::Leaving:
        case Phase::Done:
            break;
    }
}
