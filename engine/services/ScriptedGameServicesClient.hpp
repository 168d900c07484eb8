#pragma once
// A game-services client for tests: sign-in and score reports succeed or fail as the test sets,
// answered in the next frame (or held until AnswerNext when automatic answers are off). Every
// request is recorded, so a test can check what was reported and in which order.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.hpp"
#include "engine/services/GameServicesClient.hpp"

namespace zb {

class Engine;

class ScriptedGameServicesClient final : public GameServicesClient, public EngineSystem {
public:
    explicit ScriptedGameServicesClient(Engine& engine);
    ~ScriptedGameServicesClient() override;

    void InitializeInstance(const GameServicesConfig& config) override;
    void SetDebugLogEnabled(bool enabled) override { m_debugLog = enabled; }
    void Activate() override { m_activated = true; }
    bool IsAuthenticated() const override { return m_signedIn; }
    void Authenticate(ResultHandler handler) override;
    std::string UserName() const override { return m_signedIn ? m_userName : std::string(); }
    void SignOut() override;
    void ReportScore(int64_t score, const std::string& leaderboardId, ResultHandler handler) override;
    void ShowLeaderboardUI() override { ++m_leaderboardViews; }
    void Update() override;

    // Script.
    void SetSignInSucceeds(bool succeeds) { m_signInSucceeds = succeeds; }
    void SetReportSucceeds(bool succeeds) { m_reportSucceeds = succeeds; }
    void SetUserName(std::string name) { m_userName = std::move(name); }
    void SetSignedIn(bool signedIn) { m_signedIn = signedIn; }  // e.g. signed in before the game starts
    void SetAutoAnswer(bool autoAnswer) { m_autoAnswer = autoAnswer; }
    // Answers the oldest waiting request with the scripted result; false when none waits.
    bool AnswerNext();

    // What the game did.
    struct Report {
        int64_t score;
        std::string leaderboardId;
        bool operator==(const Report&) const = default;
    };
    bool initialized() const { return m_initialized; }
    bool debugLog() const { return m_debugLog; }
    bool activated() const { return m_activated; }
    int signInRequests() const { return m_signInRequests; }
    int signOuts() const { return m_signOuts; }
    int leaderboardViews() const { return m_leaderboardViews; }
    const std::vector<Report>& reports() const { return m_reports; }
    size_t waiting() const { return m_waiting.size(); }

private:
    struct Waiting {
        bool signIn;
        ResultHandler handler;
    };
    Engine& m_engine;
    bool m_initialized = false, m_debugLog = false, m_activated = false;
    bool m_signedIn = false;
    bool m_signInSucceeds = true, m_reportSucceeds = true, m_autoAnswer = true;
    std::string m_userName = "Tester";
    int m_signInRequests = 0, m_signOuts = 0, m_leaderboardViews = 0;
    std::vector<Report> m_reports;
    std::deque<Waiting> m_waiting;
};

}  // namespace zb
