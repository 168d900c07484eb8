#pragma once
// Plays a recorded game again: presses Play on the title, fires each recorded shot at its exact
// aim when the field is ready, changes the speed and recalls the volley at the recorded fixed
// steps, takes the recorded continue, and at the end compares the game it got with the record's
// result. It drives the same operations the player's touches and buttons reach.
//
// A record can only ask for what a game can do (ShotRecord checks its events), but what the game
// then does is for the rules to say: when the game stands still, waiting on nothing, longer than
// the rules let a turn stand still (the stall rule), the record has led it where no game of these
// rules goes, and the replay ends there as refused instead of waiting for ever.
//
//   ReplayPlayer replay(record, std::cout);
//   while (!replay.done() && engine.Step()) replay.Update(engine);
//   replay.matched();   // same score, best, balls, coins and field as recorded, else
//   replay.refusal();   // why not
#include <iosfwd>
#include <string>
#include <vector>

#include "src/game/ShotRecord.hpp"

namespace zb {
class Engine;
}

class ReplayPlayer {
public:
    ReplayPlayer(ShotRecord record, std::ostream& out);
    // The words on the field that say the game is a replay.
    static constexpr const char* MARK_NAME = "ReplayMark";
    static constexpr const char* MARK_TEXT = "REPLAY - Esc skips to the end";
    static constexpr int MARK_DEPTH = 40;

    void Update(zb::Engine& engine);
    bool done() const { return m_phase == Phase::Done; }
    bool matched() const { return m_matched; }
    // Why the record was refused while playing (empty while it plays or when it matched).
    const std::string& refusal() const { return m_refusal; }
    const std::string& lastLine() const { return m_lastLine; }

private:
    enum class Phase { Title, Aim, Flying, GameOver, Leaving, Done };
    bool ReadyToAim() const;
    void ApplyBetweenVolleys();
    void Shoot();
    void Finish();
    void Refuse(const std::string& why);
    // Counts the time the game stands still with nothing of its own under way.
    void WatchForStandstill();

    ShotRecord m_record;
    std::ostream& m_out;
    Phase m_phase = Phase::Title;
    size_t m_next = 0;                              // the next event of the record
    std::vector<ShotRecord::Event> m_volleySpeeds;  // this volley's speed changes still to come
    int m_waitFrames = 0;
    int m_rowsAtFire = 0;
    int m_shotsFired = 0;
    bool m_matched = false;
    bool m_detached = false;  // the player's controls are off
    float m_stillSeconds = 0;
    std::string m_lastLine, m_refusal;
};
