#include "engine/services/ScriptedAdvertisingService.hpp"

#include "engine/core/Engine.hpp"

namespace zb {

ScriptedAdvertisingService::ScriptedAdvertisingService(Engine& engine) : m_engine(engine) { m_engine.AddSystem(this); }

ScriptedAdvertisingService::~ScriptedAdvertisingService() { m_engine.RemoveSystem(this); }

void ScriptedAdvertisingService::Initialize(const std::string& gameId)
{
    ++m_initializeCalls;
    if (m_gameId.empty()) m_gameId = gameId;
}

bool ScriptedAdvertisingService::IsReady(const std::string& placementId) const
{
    auto it = m_ready.find(placementId);
    return it != m_ready.end() ? it->second : m_allReady;
}

void ScriptedAdvertisingService::Show(const std::string& placementId, ResultHandler handler)
{
    m_shown.push_back(placementId);
    m_waiting.push_back({placementId, std::move(handler)});
}

void ScriptedAdvertisingService::ShowBanner(const std::string& placementId)
{
    ++m_bannerShows;
    m_bannerShowing = true;
    m_bannerPlacement = placementId;
}

void ScriptedAdvertisingService::HideBanner(bool destroy)
{
    ++m_bannerHides;
    m_bannerShowing = false;
    if (destroy) m_bannerPlacement.clear();
}

bool ScriptedAdvertisingService::Answer(ShowResult result)
{
    if (m_waiting.empty()) return false;
    // Taken off the queue first: the handler may show the next advert.
    Waiting w = std::move(m_waiting.front());
    m_waiting.pop_front();
    if (w.handler) w.handler(result);
    return true;
}

void ScriptedAdvertisingService::Update()
{
    if (!m_autoAnswer) return;
    // Only those waiting at the start of the frame: an advert shown by a handler waits a frame.
    for (size_t n = m_waiting.size(); n > 0 && Answer(*m_autoAnswer); --n) {}
}

}  // namespace zb
