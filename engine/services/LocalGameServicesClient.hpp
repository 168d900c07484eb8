#pragma once
// Game services on a desktop, offline: the local player signs in as themselves, and scores go to
// a leaderboard file in the persistent data directory, which the leaderboard view shows over the
// game. Like the phone platform it keeps each player's best score per leaderboard; a lower score
// reported later is accepted and changes nothing. Requests are answered in the next frame, never
// from inside the call.
//
// The file ("leaderboard.tsv"): a first line "zimbal-leaderboard 1", then one line per entry,
// "<leaderboard id> TAB <player> TAB <score>", with "TAB <YYYY-MM-DD>" after it for the day (UTC) the
// score was set (lines without it are older files' and still read). It is replaced whole through SafeFile, so it is
// never left half-written nor written through a planted link. A damaged line is logged and
// skipped; the damaged file is copied beside it ("leaderboard.tsv.damaged") before it is next
// written, so nothing is lost. A file that cannot be opened is left alone and never written over.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.hpp"
#include "engine/services/OnlineBoard.hpp"
#include "engine/services/GameServicesClient.hpp"
#include "engine/services/ServiceOverlay.hpp"

namespace zb {

class Engine;

class LocalGameServicesClient final : public GameServicesClient, public EngineSystem, public ServiceOverlay {
public:
    static constexpr const char* FILE_NAME = "leaderboard.tsv";
    static constexpr int ROWS_PER_PAGE = 10;  // of the online top in the view

    // dataDir: where the leaderboard file lives; playerName: the local player's display name
    // (tabs and line breaks are turned into spaces so the file stays one entry per line).
    LocalGameServicesClient(Engine& engine, std::string dataDir, std::string playerName);
    ~LocalGameServicesClient() override;

    void InitializeInstance(const GameServicesConfig& config) override;
    void SetDebugLogEnabled(bool enabled) override { m_debugLog = enabled; }
    void Activate() override { m_activated = true; }
    bool IsAuthenticated() const override { return m_signedIn; }
    // Fails while the client is not activated (as the platform's does).
    void Authenticate(ResultHandler handler) override;
    std::string UserName() const override { return m_signedIn ? m_playerName : std::string(); }
    void SignOut() override { m_signedIn = false; }
    // Fails when not activated, not signed in, for a negative score or an empty identifier, or
    // when the file cannot be written.
    void ReportScore(int64_t score, const std::string& leaderboardId, ResultHandler handler) override;
    // With an online board: the record goes to the server as well (the handler then tells
    // whether the server verified it); the local file keeps the score either way.
    void ReportGame(int64_t score, const std::string& leaderboardId, const std::string& record,
                    ResultHandler handler) override;
    bool HasOnlineBoard() const override { return m_online != nullptr; }
    void SetDisplayName(const std::string& name) override;
    void OnNameChosen(const NameHandler& handler) override { m_nameChosen = handler; }
    // Opens the view; with an online board it shows the online top and the player's own row,
    // and the local board under an "offline" note while the server cannot be reached. With an
    // online board the view also says the name the player is shown by, with a NAME button that
    // opens the name entry: typed text (the engine's text entry) in a field with a caret, kept
    // with Enter or KEEP when DisplayNameProblem finds nothing wrong (else the entry says why and
    // stays open), left with Escape or CANCEL.
    void ShowLeaderboardUI() override;

    // Scores also go to this online board (scene-independent: it survives scene loads with us).
    void GoOnline(std::unique_ptr<OnlineBoard> board) { m_online = std::move(board); }
    OnlineBoard* online() const { return m_online.get(); }

    void Update() override;       // answers the requests of the last frame
    void DrawOverlay() override;  // the leaderboard view while open
    bool BlocksInput() const override { return m_viewOpen; }
    bool Back() override
    {
        if (!m_viewOpen) return false;
        CloseLeaderboard();
        return true;
    }
    bool Confirm() override { return Back(); }  // the view's one button closes it

    struct Entry {
        std::string leaderboardId;
        std::string player;
        int64_t score = 0;
        std::string day = {};  // "YYYY-MM-DD" the score was set; empty when the file did not say
        // The same score whatever day it is shown with.
        bool operator==(const Entry& o) const
        {
            return leaderboardId == o.leaderboardId && player == o.player && score == o.score;
        }
    };
    // Today in UTC, as entries keep it.
    static std::string Today();
    // Best first within each leaderboard.
    const std::vector<Entry>& entries() const { return m_entries; }
    std::string filePath() const;
    bool leaderboardShowing() const { return m_viewOpen; }
    bool namingOpen() const { return m_naming; }
    const std::string& displayName() const { return m_displayName; }
    const std::string& nameMessage() const { return m_nameMessage; }
    // The button's texts and places, for the view and for tests that press them.
    static constexpr const char* NAME_BUTTON = "NAME";
    static constexpr const char* KEEP_BUTTON = "KEEP";
    static constexpr const char* CANCEL_BUTTON = "CANCEL";
    void CloseLeaderboard() { m_viewOpen = false; }

    // Reads entries from the file's text; damaged lines are logged and counted in `damaged`.
    static std::vector<Entry> Parse(const std::string& text, int& damaged);
    static std::string Format(const std::vector<Entry>& entries);

private:
    struct Pending {
        ResultHandler handler;
        bool result;
    };
    void Load();
    bool Store();
    bool Record(int64_t score, const std::string& leaderboardId);
    void Debug(const std::string& line) const;
    void DrawLocalRows(float top, int maxRows) const;
    void DrawOnline();
    void OpenNameEntry();
    void CloseNameEntry();
    // name must not be the entry's own text (closing the entry drops it): callers pass a copy.
    void KeepName(const std::string& name);
    void DrawNameEntry();

    Engine& m_engine;
    std::string m_dataDir;
    std::string m_playerName;
    bool m_initialized = false, m_debugLog = false, m_activated = false, m_signedIn = false;
    // What the next write does first with the file found at start.
    enum class OnDisk {
        OURS,          // nothing: it is ours to replace
        COPY_DAMAGED,  // copy its damaged text (m_damagedText) to "<file>.damaged"
        MOVE_ASIDE,    // rename it aside: not a regular file, or too large
        LEAVE_ALONE,   // it could not be opened: never write over it
    };
    OnDisk m_onDisk = OnDisk::OURS;
    std::string m_damagedText;
    bool m_viewOpen = false;
    std::vector<Entry> m_entries;
    std::vector<Pending> m_pending;
    std::unique_ptr<OnlineBoard> m_online;
    int m_page = 0;             // of the online top, ROWS_PER_PAGE rows each
    std::string m_displayName;  // the name the online board shows the player by
    NameHandler m_nameChosen;
    bool m_naming = false;      // the name entry is open over the view
    std::string m_nameMessage;  // why the last name tried was refused
};

}  // namespace zb
