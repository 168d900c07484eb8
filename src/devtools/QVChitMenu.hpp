#pragma once
// The developer menu, drawn by the immediate-mode GUI at the top-left corner. Closed, it is one
// button captioned with the last status line (`m_lastLog`: the sign-in and leaderboard results
// and the last object a ball touched write it); pressed, it opens three test actions: close the
// menu, 100 more balls at the end of the volley, end the game. Sizes are GUI units (the 720 x
// 1280 portrait screen). The authored scene adds it only to a developer's run (`zimbal --dev`).
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Component.hpp"
#include "src/framework/StatusLine.hpp"

class QVChitMenu : public zb::Component {
    ZB_COMPONENT(QVChitMenu)
public:
    // Class-level: the status line and the switch that hides the menu; every new engine starts
    // with an empty line, the menu drawn and sg_itemindex 0. The menu sits above play (its test
    // actions drive it) while gameplay and the platform services write the status line, so the
    // line itself lives a layer below both (StatusLine) and this is its name on the menu.
    static inline std::string& m_lastLog = StatusLine::m_lastLog;
    static bool m_visible;
    bool m_open = false;
    int32_t groupWidth = 300;
    int32_t buttonWidth = 250;
    int32_t buttonHeight = 60;
    int32_t groupHeight = 90;
    static int32_t sg_itemindex;  // kept for the menu's form; nothing reads it
    int32_t menuCount = 3;
    std::string num;  // kept for the menu's form; nothing reads it

    static constexpr int FONT_SIZE = 40;
    // A status line too wide for the button is drawn smaller, down to this size, and past it cut
    // at its end with "...": the start says who wrote it.
    static constexpr int MIN_STATUS_FONT_SIZE = 18;

    // The caption and its font size for a status line in a button `width` units wide.
    static std::pair<std::string, int> FitStatus(const std::string& line, float width);

    // Closes the menu to its one button.
    void Finish();

    void OnGUI() override;

private:
    void OpenMenu();
    // The last status line fitted, and how (measuring text every frame would cost a font pass).
    std::string m_fittedLine;
    std::pair<std::string, int> m_fitted{"", FONT_SIZE};
};
