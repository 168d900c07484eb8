#pragma once
// The one status line of the game: gameplay (the last object a ball touched) and the platform
// services (sign-in and leaderboard results) write it, and the developer menu, a layer above
// both, shows it as its closed caption (QVChitMenu::m_lastLog is this line). Kept in a header
// here so that writing it needs no code of a higher layer; it starts empty with every engine.
#include <string>

#include "engine/core/Engine.hpp"

class StatusLine {
public:
    static inline std::string m_lastLog;

private:
    // The line starts empty with every engine, whether or not the menu's code is linked.
    static inline const bool s_resets = (zb::Engine::OnNewEngine([] { m_lastLog.clear(); }), true);
};
