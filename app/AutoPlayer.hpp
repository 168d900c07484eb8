#pragma once
// The player program: plays the game the way a person does, through the same touch dispatcher
// and buttons. From the title it presses Play (a saved game in progress resumes by itself); each
// turn it waits until the field has settled, puts a finger down just above the arrow, drags it
// towards the lowest block (now and then somewhere else) and lets go; at game over it presses the
// end button. It stops at game over or after a given number of turns, once the save file is
// written, so that a game stopped at T turns resumes on the next start.
//
//   AutoPlayer player(seed, turns, std::cout);
//   while (!player.done() && engine.Step()) player.Update(engine);   // Update queues next frame's touch
//
// Its choices come from its own generator seeded with the run's seed, so the game's random draws
// are the same as a person's game with the same seed, and the same seed plays the same game.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Random.hpp"

namespace zb {
class Engine;
class GameObject;
}  // namespace zb

class AutoPlayer {
public:
    // turns < 0: play until game over. Result lines go to out.
    AutoPlayer(uint64_t seed, int turns, std::ostream& out);

    // Once per frame, after the engine's frame: looks at the game and queues the player's input
    // for the next frame.
    void Update(zb::Engine& engine);
    bool done() const { return m_phase == Phase::Done; }
    int turnsPlayed() const { return m_turns; }
    // "turns=12 score=11 best=14 balls=9 coins=3": the line printed for the game.
    const std::string& lastLine() const { return m_lastLine; }

private:
    enum class Phase { Title, Aim, Drag, Flying, GameOver, Leaving, Saving, Done };
    struct Stats {
        int score = 0, best = 0, balls = 0, coins = 0;
    };
    void StartDrag(zb::Engine& engine);
    void StepDrag(zb::Engine& engine);
    bool ReadyToAim() const;
    Stats Read() const;
    void Finish(const Stats& stats);
    zb::Vector2 ChooseTarget(zb::Engine& engine);  // screen pixels

    zb::RandomGenerator m_random;
    int m_turnLimit;
    std::ostream& m_out;
    Phase m_phase = Phase::Title;
    int m_turns = 0;
    int m_rowsAtFire = 0;
    int m_settledFrames = 0;  // frames the field has been ready, a person's moment to look
    int m_waitFrames = 0;
    int m_dragStep = 0;
    zb::Vector2 m_dragFrom, m_dragTo;
    Stats m_final;
    std::string m_lastLine;
};
