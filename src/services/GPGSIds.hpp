#pragma once
// Identifiers issued by the game-services platform for this game.
#include <string>

class GPGSIds {
public:
    // The game's one leaderboard (18 characters). A deployment setting (--leaderboard-id or
    // ZIMBAL_LEADERBOARD_ID), so it is read from the installed service settings, not compiled in.
    static const std::string& leaderboard_zimbal();
};
