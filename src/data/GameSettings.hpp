#pragma once
// The player's choices that are not part of the save: the aim guide, the colour-blind block
// colours and the name shown on the online leaderboard. Kept in "settings.json" in the persistent data folder, beside the save and apart from
// it so that the save file keeps its own format. Written whole and atomically (SafeFile) at every
// change; a missing file gives the defaults, a damaged one is kept aside with a log line and the
// defaults are used.
#include <string>

#include "src/framework/Singleton.hpp"

class GameSettings final : public Singleton<GameSettings> {
    ZB_COMPONENT(GameSettings)
public:
    static constexpr const char* FILE_NAME = "settings.json";

    bool m_aimGuide = true;      // the dotted line to the first bounce while aiming
    bool m_colourBlind = false;  // block colours that stay apart in the three common colour blindnesses

    // Empty until the first time it is asked for; then a friendly made-up one ("Brisk Otter 27")
    // until the player names themselves.
    std::string m_playerName;

    // The name shown on the online board, made and kept the first time it is asked for.
    const std::string& PlayerName();
    // A name made of a word pair and a number, at most 16 characters, from the system's random
    // source (never the game's generator, which would change the next game's rows).
    static std::string FriendlyName();

    void SetAimGuide(bool on);
    void SetColourBlind(bool on);

    // The file's text for these values, and the values from a file's text (false when it is not a
    // settings file; unknown keys are ignored so that a newer game's file still reads).
    std::string ToJson() const;
    bool FromJson(const std::string& text, std::string& error);

    static std::string FilePath();
    void Load();
    bool Save() const;

    void Awake() override;
};
