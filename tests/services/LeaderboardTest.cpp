// Sign-in, score reports and the leaderboard view, with their status texts and log lines.
#include "ServiceFixture.hpp"
#include "src/framework/StatusLine.hpp"
#include "src/services/GPGSIds.hpp"
#include "src/services/GooglePlayerManager.hpp"

using zb::LogLevel;
using Lines = std::vector<std::pair<LogLevel, std::string>>;

// Runs the leaderboard manager against a scripted client and checks what it asks for, the status
// text in QVChitMenu::m_lastLog and the log. Creating the manager sets up the client, and the next
// frames bring the sign-in and its answer. Tests then report, open the view or log out through
// Instance(), with the client's answers scripted beforehand.
class LeaderboardTest : public ServiceFixture {
protected:
    zb::ScriptedGameServicesClient& Client() { return *m_services.games; }
    // The manager is created (and starts, signing in) with the client as scripted so far.
    GooglePlayerManager* Create()
    {
        GooglePlayerManager* m = Add<GooglePlayerManager>();
        return m;
    }
};

TEST_F(LeaderboardTest, CreationSetsUpTheClientAndSaysNoLogin)
{
    Client().SetAutoAnswer(false);
    Create();
    EXPECT_TRUE(Client().initialized());
    EXPECT_TRUE(Client().debugLog());
    EXPECT_TRUE(Client().activated());
    EXPECT_EQ(StatusLine::m_lastLog, "no Login");
}

TEST_F(LeaderboardTest, SignInAtStart)
{
    struct Case {
        bool signedInBefore;
        bool succeeds;
        int requests;
        std::string status;
        Lines log;
    };
    const Case cases[] = {
        {false, true, 1, "Tester", {{LogLevel::Info, "Success : Tester"}}},
        {false, false, 1, "Fail", {{LogLevel::Info, "Fall"}}},
        {true, true, 0, "no Login", {}},  // already signed in: nothing asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        auto services = zb::InstallScriptedServices(*m_engine);
        services.games->SetSignedIn(c.signedInBefore);
        services.games->SetSignInSucceeds(c.succeeds);
        GooglePlayerManager* m = Create();
        Frames(2);  // Start signs in; the answer comes a frame later
        EXPECT_EQ(services.games->signInRequests(), c.requests);
        EXPECT_EQ(StatusLine::m_lastLog, c.status);
        EXPECT_EQ(TakeLog(), c.log);
        zb::GameObject::DestroyImmediate(m);
    }
}

TEST_F(LeaderboardTest, ReportsTheBestScoreNotTheLastGame)
{
    Create();
    Frames(2);
    struct Case {
        bool succeeds;
        std::string status;
        Lines log;
    };
    const Case cases[] = {
        {true, "ReportLeaderBoard Success", {{LogLevel::Info, "ReportLeaderBoard Success"}}},
        {false, "ReportLeaderBoard Fail", {{LogLevel::Info, "ReportLeaderBoard Fall"}}},
    };
    User().bestScore = 41;
    m_save->save.data.score = 7;  // the game just lost, below the best
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        TakeLog();
        Client().SetReportSucceeds(c.succeeds);
        GooglePlayerManager::Instance()->SetScoreLeaderBoard();
        Frames(1);
        EXPECT_EQ(Client().reports().back(),
                  (zb::ScriptedGameServicesClient::Report{41, GPGSIds::leaderboard_zimbal()}));
        EXPECT_EQ(StatusLine::m_lastLog, c.status);
        EXPECT_EQ(TakeLog(), c.log);
    }
    EXPECT_EQ(GPGSIds::leaderboard_zimbal().size(), 18u);
}

TEST_F(LeaderboardTest, TheViewOpensAtOnceEvenWhenTheReportFails)
{
    Create();
    Frames(2);
    Client().SetReportSucceeds(false);
    Client().SetAutoAnswer(false);
    GooglePlayerManager::Instance()->OnShowLeaderBoard();
    EXPECT_EQ(Client().leaderboardViews(), 1);
    EXPECT_EQ(StatusLine::m_lastLog, "ShowLeaderBoard");
    ASSERT_TRUE(Client().AnswerNext());
    EXPECT_EQ(StatusLine::m_lastLog, "ReportLeaderBoard Fail");
}

TEST_F(LeaderboardTest, LogOutSaysLogout)
{
    Create();
    Frames(2);
    ASSERT_TRUE(Client().IsAuthenticated());
    TakeLog();
    GooglePlayerManager::Instance()->OnLogOut();
    EXPECT_FALSE(Client().IsAuthenticated());
    EXPECT_EQ(StatusLine::m_lastLog, "Logout");
    EXPECT_EQ(TakeLog(), Lines{});
}

TEST_F(LeaderboardTest, WithoutAClientEverythingReadsAsFailed)
{
    m_engine->SetService<zb::GameServicesClient>(nullptr);
    Create();
    Frames(1);
    EXPECT_EQ(StatusLine::m_lastLog, "Fail");
    GooglePlayerManager::Instance()->SetScoreLeaderBoard();
    EXPECT_EQ(StatusLine::m_lastLog, "ReportLeaderBoard Fail");
}
