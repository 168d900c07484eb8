#pragma once
// The phone platform's game services: sign-in of the local player and one-number leaderboards.
// Implementations: LocalGameServicesClient (desktop, offline, a leaderboard file) and
// ScriptedGameServicesClient (tests). Handlers run on the engine's main thread, once per request.
#include <cstdint>
#include <functional>
#include <string>

namespace zb {

// The client's configuration; the default is what the game uses.
struct GameServicesConfig {
    bool enableSavedGames = false;
    bool requestEmail = false;
};

class GameServicesClient {
public:
    using ResultHandler = std::function<void(bool success)>;
    virtual ~GameServicesClient() = default;

    virtual void InitializeInstance(const GameServicesConfig& config) = 0;
    virtual void SetDebugLogEnabled(bool enabled) = 0;
    // Makes this client the engine's social platform; requests before this fail.
    virtual void Activate() = 0;

    virtual bool IsAuthenticated() const = 0;
    virtual void Authenticate(ResultHandler handler) = 0;
    virtual std::string UserName() const = 0;  // empty while signed out
    virtual void SignOut() = 0;

    // Scores go in whether or not the player is signed in; the platform decides what it keeps.
    virtual void ReportScore(int64_t score, const std::string& leaderboardId, ResultHandler handler) = 0;
    // A score with the record of the game that made it, for a leaderboard that ranks only games
    // it has replayed itself; a client without one reports the score alone.
    virtual void ReportGame(int64_t score, const std::string& leaderboardId, const std::string& record,
                            ResultHandler handler)
    {
        (void)record;
        ReportScore(score, leaderboardId, std::move(handler));
    }
    // Whether scores also go to an online board, and the name the player is shown by there.
    virtual bool HasOnlineBoard() const { return false; }
    virtual void SetDisplayName(const std::string& name) { (void)name; }
    // Called with the name the player keeps in the board's own name entry (already checked by
    // DisplayNameProblem), for the game to keep; a client without an entry never calls it.
    using NameHandler = std::function<void(const std::string& name)>;
    virtual void OnNameChosen(const NameHandler& handler) { (void)handler; }
    virtual void ShowLeaderboardUI() = 0;
};

}  // namespace zb
