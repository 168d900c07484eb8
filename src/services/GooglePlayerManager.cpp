#include "src/services/GooglePlayerManager.hpp"

#include <cstdint>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/GameServicesClient.hpp"
#include "src/data/GameSettings.hpp"
#include "src/data/SaveData.hpp"
#include "src/framework/StatusLine.hpp"
#include "src/services/GPGSIds.hpp"

zb::GameServicesClient* GooglePlayerManager::Client()
{
    zb::Engine* engine = zb::Engine::CurrentOrNull();
    zb::GameServicesClient* client = engine ? engine->GetService<zb::GameServicesClient>() : nullptr;
    if (!client) zb::Log::Error("Leaderboard: no game-services client is installed");
    return client;
}

void GooglePlayerManager::Awake()
{
    if (zb::GameServicesClient* client = Client()) {
        client->InitializeInstance(zb::GameServicesConfig{});
        client->SetDebugLogEnabled(true);
        client->Activate();
    }
    StatusLine::m_lastLog = "no Login";
}

void GooglePlayerManager::Start()
{
    // A name is made (and kept) only for a board that shows it: an offline game's data folder
    // stays as it was.
    if (zb::GameServicesClient* client = Client(); client && client->HasOnlineBoard()) {
        if (GameSettings* settings = GameSettings::Instance()) client->SetDisplayName(settings->PlayerName());
        // The client outlives this scene: the settings are looked up when a name is kept.
        client->OnNameChosen([](const std::string& name) {
            if (GameSettings* settings = GameSettings::Instance()) settings->SetPlayerName(name);
        });
    }
    OnLogin();
}

void GooglePlayerManager::OnLogin()
{
    zb::GameServicesClient* client = Client();
    if (!client) {
        // No platform to sign in to reads, to the player and the log, as a failed sign-in.
        zb::Log::Info("Fall");
        StatusLine::m_lastLog = "Fail";
        return;
    }
    if (client->IsAuthenticated()) return;
    client->Authenticate([](bool success) {
        zb::Engine* engine = zb::Engine::CurrentOrNull();
        zb::GameServicesClient* c = engine ? engine->GetService<zb::GameServicesClient>() : nullptr;
        if (success) {
            std::string name = c ? c->UserName() : std::string();
            zb::Log::Info("Success : " + name);
            StatusLine::m_lastLog = name;
        } else {
            zb::Log::Info("Fall");
            StatusLine::m_lastLog = "Fail";
        }
    });
}

void GooglePlayerManager::OnLogOut()
{
    if (zb::GameServicesClient* client = Client()) client->SignOut();
    StatusLine::m_lastLog = "Logout";
}

void GooglePlayerManager::SetScoreLeaderBoard()
{
    auto reportDone = [](bool success) {
        zb::Log::Info(success ? "ReportLeaderBoard Success" : "ReportLeaderBoard Fall");
        StatusLine::m_lastLog = success ? "ReportLeaderBoard Success" : "ReportLeaderBoard Fail";
    };
    SaveData* save = SaveData::Instance();
    if (!save) {
        zb::Log::Error("Leaderboard: the save data is gone; no score to report");
        reportDone(false);
        return;
    }
    zb::GameServicesClient* client = Client();
    if (!client) {
        reportDone(false);
        return;
    }
    std::string record;
    record.swap(m_gameRecord);
    client->ReportGame(static_cast<int64_t>(save->save.user.bestScore), GPGSIds::leaderboard_zimbal(), record,
                       reportDone);
}

void GooglePlayerManager::OnShowLeaderBoard()
{
    StatusLine::m_lastLog = "ShowLeaderBoard";
    SetScoreLeaderBoard();
    if (zb::GameServicesClient* client = Client()) client->ShowLeaderboardUI();
}

const zb::OperationTable& GooglePlayerManager::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<GooglePlayerManager>({
        {"OnLogin", &GooglePlayerManager::OnLogin},
        {"OnLogOut", &GooglePlayerManager::OnLogOut},
        {"SetScoreLeaderBoard", &GooglePlayerManager::SetScoreLeaderBoard},
        {"OnShowLeaderBoard", &GooglePlayerManager::OnShowLeaderBoard},
    });
    return table;
}
