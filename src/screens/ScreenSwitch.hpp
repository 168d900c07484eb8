#pragma once
// Moving between the six screens from a screen's button.
#include <cstdint>
#include <vector>

class ScreenSwitch {
public:
    // Closes every screen and shows the one of the given screen mode (GameMode::SCENEMODE).
    static void ShowOnly(int32_t screen);
    // A shop's way back to the title: the title shows, the shop's new-item marks are cleared and the
    // title's badges look again (a badge fades out a moment later). No marks while shutting down.
    static void LeaveShopToTitle(std::vector<int32_t>* newMarks);
};
