#pragma once
// The developer menu drawn at the top-left corner. What the game needs of it everywhere is its
// status line: the sign-in and leaderboard results and the last object a ball touched write it,
// and the closed menu shows it on its button.
#include <string>

#include "engine/core/Component.hpp"

class QVChitMenu : public zb::Component {
    ZB_COMPONENT(QVChitMenu)
public:
    // The last status line; empty at the start of every run (every new engine).
    static std::string m_lastLog;
};
