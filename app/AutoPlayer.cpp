#include "app/AutoPlayer.hpp"

#include "scene/ZimbalScene.hpp"

#include <cmath>
#include <ostream>
#include <sstream>

#include "app/ScriptedPlayer.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/TweenPosition.hpp"
#include "src/data/SaveData.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/Block.hpp"
#include "src/game/BlockManager.hpp"
#include "src/game/InGame.hpp"

namespace {
constexpr int DRAG_FRAMES = 8;   // the finger moves over this many frames before it lifts
constexpr int LOOK_FRAMES = 12;  // the pause before each shot
}  // namespace

AutoPlayer::AutoPlayer(uint64_t seed, int turns, std::ostream& out)
    : m_random(seed ^ 0x9e3779b97f4a7c15ULL), m_turnLimit(turns), m_out(out)
{
}

AutoPlayer::Stats AutoPlayer::Read() const
{
    Stats s;
    if (const BlockManager* blocks = BlockManager::Instance()) s.score = blocks->m_lastcount;
    if (const BallManager* balls = BallManager::Instance()) s.balls = balls->m_count;
    if (const SaveData* save = SaveData::Instance()) {
        s.best = save->save.user.bestScore;
        s.coins = save->save.user.coin;
    }
    return s;
}

void AutoPlayer::Finish(const Stats& stats)
{
    std::ostringstream line;
    line << "turns=" << m_turns << " score=" << stats.score << " best=" << stats.best << " balls=" << stats.balls
         << " coins=" << stats.coins;
    m_lastLine = line.str();
    m_out << m_lastLine << std::endl;
    m_phase = Phase::Done;
}

bool AutoPlayer::ReadyToAim() const
{
    const InGame* game = InGame::Instance();
    return game && game->FieldSettled() && !game->m_touch;
}

zb::Vector2 AutoPlayer::ChooseTarget(zb::Engine&)
{
    const InGame* game = InGame::Instance();
    const BlockManager* blocks = BlockManager::Instance();
    const zb::Camera* camera = game->m_uicamera.get();
    const zb::Vector3 arrow = game->m_arrowObj->transform().position();

    // The lowest solid block is the one closest to ending the game.
    zb::Vector3 target{arrow.x, arrow.y + 600, 0};
    bool found = false;
    if (const zb::GameObject* rows = blocks->m_makePos.get())
        for (size_t i = 0; i < rows->childCount(); ++i) {
            const zb::GameObject* child = rows->GetChild(i);
            if (!child->activeSelf()) continue;
            const Block* b = child->GetComponent<Block>();
            if (!b || !b->IsSolid()) continue;
            const zb::Vector3 p = child->transform().position();
            if (!found || p.y < target.y) {
                target = p;
                found = true;
            }
        }
    if (!found || m_random.Range(0, 100) < 25) {
        // A shot somewhere else: an angle from straight up, as a person tries a bank shot.
        const float degrees = m_random.Range(-70.0f, 70.0f);
        const zb::Vector2 dir = zb::RotateDegrees({0, 1}, degrees);
        target = {arrow.x + dir.x * 500, arrow.y + dir.y * 500, 0};
    } else {
        target.x += m_random.Range(-30.0f, 30.0f);
    }
    // Keep the finger above the arrow, where a press is accepted, and on the screen.
    if (target.y < arrow.y + 60) target.y = arrow.y + 60;
    const zb::Vector3 s = camera ? camera->WorldToScreenPoint(target) : target;
    return {s.x, s.y};
}

void AutoPlayer::StartDrag(zb::Engine& engine)
{
    InGame* game = InGame::Instance();
    const zb::Vector2 arrow = game->ArrowScreenPosition();
    m_dragFrom = {arrow.x, arrow.y + 40};
    m_dragTo = ChooseTarget(engine);
    m_dragStep = 0;
    m_waitFrames = 0;
    m_rowsAtFire = BlockManager::Instance()->makeCount;
    engine.input().Queue({zb::PointerEventKind::Down, m_dragFrom});
    m_phase = Phase::Drag;
}

void AutoPlayer::StepDrag(zb::Engine& engine)
{
    ++m_dragStep;
    if (m_dragStep <= DRAG_FRAMES) {
        const float t = static_cast<float>(m_dragStep) / DRAG_FRAMES;
        engine.input().Queue({zb::PointerEventKind::Move, m_dragFrom + (m_dragTo - m_dragFrom) * t});
        return;
    }
    engine.input().Queue({zb::PointerEventKind::Up, m_dragTo});
    m_phase = Phase::Flying;
}

void AutoPlayer::Update(zb::Engine& engine)
{
    // Nothing to play before the loading screen has given way to the game (and asking for the
    // game's managers before their scene exists would make stray ones).
    if (engine.activeScene().name() != ZIMBAL_SCENE_NAME) return;
    InGame* game = InGame::Instance();
    BlockManager* blocks = BlockManager::Instance();
    if (!game || !blocks) return;

    // Game over can come at any point of a turn (a row slid onto the bottom line).
    if (game->m_mode == InGame::END && m_phase != Phase::GameOver && m_phase != Phase::Leaving &&
        m_phase != Phase::Saving && m_phase != Phase::Done) {
        if (m_phase == Phase::Flying && blocks->makeCount > m_rowsAtFire) ++m_turns;
        m_final = Read();
        m_phase = Phase::GameOver;
        m_waitFrames = 0;
    }

    switch (m_phase) {
        case Phase::Title:
            if (ScriptedPlayer::StartFromTitle(m_waitFrames)) m_phase = Phase::Aim;
            break;
        case Phase::Aim:
            if (!ReadyToAim()) {
                m_settledFrames = 0;
                break;
            }
            if (m_turnLimit >= 0 && m_turns >= m_turnLimit) {
                m_final = Read();
                m_phase = Phase::Saving;
                break;
            }
            if (++m_settledFrames >= LOOK_FRAMES) StartDrag(engine);
            break;
        case Phase::Drag:
            StepDrag(engine);
            break;
        case Phase::Flying:
            if (blocks->makeCount > m_rowsAtFire) {
                ++m_turns;
                m_settledFrames = 0;
                m_phase = Phase::Aim;
            } else if (!BallManager::Instance()->m_isStart && game->m_mode == InGame::PLAY && ReadyToAim() &&
                       ++m_waitFrames > 120) {
                // The release was not taken as a shot (it cannot be for a press the game refused);
                // aim again.
                m_waitFrames = 0;
                m_phase = Phase::Aim;
            }
            break;
        case Phase::GameOver:
            if (++m_waitFrames >= ScriptedPlayer::BUTTON_FRAMES) {
                m_waitFrames = 0;
                if (ScriptedPlayer::Press("UI Root/Game/GameOver/EndButton")) m_phase = Phase::Leaving;
            }
            break;
        case Phase::Leaving:
            if (game->m_mode == InGame::STATY) m_phase = Phase::Saving;
            break;
        case Phase::Saving:
            // Done once the save file has been written, so the next start finds the game as left.
            if (SaveData::m_stime <= 0) Finish(m_final);
            break;
        case Phase::Done:
            break;
    }
}
