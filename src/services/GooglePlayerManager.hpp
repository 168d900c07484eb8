#pragma once
// Signs the player in to the game services at start, reports the best score to the game's
// leaderboard after every game and opens the leaderboard view. Every step writes the developer
// menu's status line; results arrive as handler calls on the main thread. A failure is logged and
// shown, nothing more: no retry, no change to the game.
#include "engine/core/OperationTable.hpp"
#include "src/framework/Singleton.hpp"

namespace zb {
class GameServicesClient;
}

class GooglePlayerManager : public Singleton<GooglePlayerManager> {
    ZB_COMPONENT(GooglePlayerManager)
public:
    bool bWait = false;
    // The record of the game that just ended, set by play before SetScoreLeaderBoard: an online
    // board ranks only games it replays itself. Sent once, with that report.
    std::string m_gameRecord;

    void OnLogin();
    void OnLogOut();
    // Reports UserData.bestScore (not the score of the last game), signed in or not.
    void SetScoreLeaderBoard();
    // Reports the best score and, without waiting for that result, opens the leaderboard view.
    void OnShowLeaderBoard();

    void Awake() override;  // sets up the client: default configuration, debug log, active platform
    void Start() override;  // the player's name to an online board, then OnLogin
    const zb::OperationTable& Operations() const override;

private:
    static zb::GameServicesClient* Client();
};
