/*
 * Queues sign-ins and score reports together and answers them oldest first, from Update or by hand
 * through AnswerNext. The outcome is read from the script flags when a request is answered, not
 * when it was made. Reports are recorded at once, whatever answer follows.
 */
#include "engine/services/ScriptedGameServicesClient.hpp"

#include "engine/core/Engine.hpp"

namespace zb {

ScriptedGameServicesClient::ScriptedGameServicesClient(Engine& engine) : m_engine(engine) { m_engine.AddSystem(this); }

ScriptedGameServicesClient::~ScriptedGameServicesClient() { m_engine.RemoveSystem(this); }

void ScriptedGameServicesClient::InitializeInstance(const GameServicesConfig&) { m_initialized = true; }

void ScriptedGameServicesClient::Authenticate(ResultHandler handler)
{
    ++m_signInRequests;
    m_waiting.push_back({true, std::move(handler)});
}

void ScriptedGameServicesClient::SignOut()
{
    ++m_signOuts;
    m_signedIn = false;
}

void ScriptedGameServicesClient::ReportScore(int64_t score, const std::string& leaderboardId, ResultHandler handler)
{
    m_reports.push_back({score, leaderboardId});
    m_waiting.push_back({false, std::move(handler)});
}

bool ScriptedGameServicesClient::AnswerNext()
{
    if (m_waiting.empty()) return false;
    Waiting w = std::move(m_waiting.front());
    // Off the queue before the handler runs, since the handler may make a new request.
    m_waiting.pop_front();
    bool ok = w.signIn ? m_signInSucceeds : m_reportSucceeds;
    // Set before the handler, which then already sees IsAuthenticated as true; a failed sign-in
    // leaves the state as it was.
    if (w.signIn && ok) m_signedIn = true;
    if (w.handler) w.handler(ok);
    return true;
}

void ScriptedGameServicesClient::Update()
{
    if (!m_autoAnswer) return;
    // The count is taken once: with 2 waiting, a request added by a handler becomes the third and
    // stays for the next Update.
    for (size_t n = m_waiting.size(); n > 0 && AnswerNext(); --n) {}
}

}  // namespace zb
