#pragma once
// The player's choices that are not part of the save: the aim guide, the colour-blind block
// colours, vibration, full screen (a phone's browser), the name shown on the online leaderboard,
// and how far the player has come with the aiming hint. Kept in "settings.json" in the persistent
// data folder, beside the save and apart from
// it so that the save file keeps its own format. Written whole and atomically (SafeFile) at every
// change; a missing file gives the defaults. As with the save: a file read and found wrong, or
// anything but a regular file at the name (a folder, a link), is kept aside with a log line and
// the defaults are used; a file that is there but cannot be opened is left as it is, and this run
// writes nothing over it. A write that fails, or is held so, is told on screen once (and again
// only after a write has succeeded in between).
#include <string>

#include "src/framework/Singleton.hpp"

class GameSettings final : public Singleton<GameSettings> {
    ZB_COMPONENT(GameSettings)
public:
    static constexpr const char* FILE_NAME = "settings.json";

    bool m_aimGuide = true;      // the dotted line to the first bounce while aiming
    bool m_colourBlind = false;  // block colours that stay apart in the three common colour blindnesses
    bool m_vibration = true;     // a short buzz on a break and at the game's end, where the device has one
    int m_aimHintShots = 0;      // shots the player has fired, counted until the hint is no longer shown
    bool m_fullScreen = false;   // the page in full screen, where the platform offers it

    // Empty until the first time it is asked for; then a friendly made-up one ("Brisk Otter 27")
    // until the player names themselves (the NAME button of the RANKING view).
    std::string m_playerName;

    // The name shown on the online board, made and kept the first time it is asked for.
    const std::string& PlayerName();
    // A name made of a word pair and a number, at most 16 characters, from the system's random
    // source (never the game's generator, which would change the next game's rows).
    static std::string FriendlyName();

    // The name the player chose; false (nothing kept) when the board's rule refuses it.
    bool SetPlayerName(const std::string& name);
    void SetAimGuide(bool on);
    void SetColourBlind(bool on);
    void SetVibration(bool on);
    // Counts a shot of the player's up to `enough`; written only while it still counts.
    void CountAimHintShot(int enough);
    void SetFullScreen(bool on);

    // The file's text for these values, and the values from a file's text (false when it is not a
    // settings file; unknown keys are ignored so that a newer game's file still reads).
    std::string ToJson() const;
    bool FromJson(const std::string& text, std::string& error);

    static constexpr const char* SAVE_FAILED_TEXT = "Settings could not be saved";

    static std::string FilePath();
    void Load();
    // tellFailure: a failed write is told on screen (once until a write succeeds).
    bool Save(bool tellFailure = true);
    // This run writes nothing: the file could not be opened at start and is left alone.
    bool writesHeld() const { return m_writesHeld; }

    void Awake() override;
    void Start() override;

private:
    void WriteFailed();

    bool m_writesHeld = false;
    bool m_failing = false;     // the last write failed and the player has been told
    bool m_noticeOwed = false;  // a failure before the screens were there to tell it
};
