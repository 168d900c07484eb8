#pragma once
// Keeps the record of the game being played (ShotRecord) and files it in the data folder's
// "replays" folder when the game ends: the last five games ("recent-1.zrp" newest) and the best
// ("best.zrp"). The game so far is also kept ("current.zrp", written with each save of the game
// in progress) so that a game resumed after a restart is still recorded whole. The files are
// written atomically (SafeFile); a temporary left by a killed game is cleared at the next start,
// anything but a regular file at a record's name is set aside, and a write that fails is told
// on screen.
//
// A new game's rows are drawn from a seed of its own, taken from the game's generator when it
// starts and written in the record; a replay starts its game from the record's seed instead.
#include <functional>
#include <optional>
#include <string>

#include "src/framework/Singleton.hpp"
#include "src/game/ShotRecord.hpp"

class GameRecorder final : public Singleton<GameRecorder> {
    ZB_COMPONENT(GameRecorder)
public:
    static constexpr int RECENT_KEPT = 5;
    // On screen when a record cannot be written (once, until a write goes through again).
    static constexpr const char* SAVE_FAILED_TEXT = "The game's replay could not be saved";

    // A replay sets the record it plays: its game then starts from the record's seed.
    const ShotRecord* m_replay = nullptr;

    // Calls from the game.
    void OnGameStart(bool resumed, int32_t rowsMade);
    void OnShot(float degrees);
    void OnSpeed(float scale);
    void OnRecall(int32_t step);
    void OnContinue();
    void OnRowMade();
    void OnGameSaved();
    void OnGameOver();
    void OnGameFinished();
    void OnGameAbandoned();

    bool recording() const { return m_recording; }
    const ShotRecord& record() const { return m_record; }
    // The result of the last finished game (its record is the newest recent one).
    const std::optional<ShotRecord::Result>& lastResult() const { return m_lastResult; }
    // The text of the game that just ended, when it was recorded whole; empty once another starts.
    const std::string& finishedRecordText() const { return m_finishedText; }

    static std::string Folder();
    static std::string RecentPath(int n);  // 1: the newest
    static std::string BestPath();
    static std::string CurrentPath();
    // Reads a record file; nullopt with a one-line reason. A link is followed only when asked (a
    // file the player names on the command line), never for the game's own files.
    static std::optional<ShotRecord> ReadFile(const std::string& path, std::string& error, bool followLinks = false);
    // Plays a record file for the player to watch (the desktop app opens it in a window of its
    // own, so the game and its save are left as they are); false when it cannot.
    static std::function<bool(const std::string& path)>& Watcher();
    // The fingerprint of the field as it stands (the rows' blocks, their kinds and counts).
    static uint64_t FieldFingerprint();

    void Awake() override;

private:
    static bool WriteFile(const std::string& path, const ShotRecord& record);
    static bool s_failing;
    ShotRecord::Result Snapshot() const;
    bool m_recording = false;
    ShotRecord m_record;
    uint64_t m_field = 0;
    std::optional<ShotRecord::Result> m_atGameOver, m_lastResult;
    std::string m_finishedText;
};
