#include "src/framework/FrameWork.hpp"

#include "engine/core/ClickDispatcher.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "src/uieff/UIEffAllSaveData.hpp"
#include "src/uieff/UIEffPlayerManager.hpp"

namespace {
bool s_keepLog = false;
// The root that runs; a later one (a scene loaded again) stands aside.
zb::Ref<FrameWork> s_running;
}  // namespace

void FrameWork::SetKeepLog(bool keep) { s_keepLog = keep; }
bool FrameWork::keepLog() { return s_keepLog; }

void FrameWork::Awake()
{
    if (FrameWork* other = s_running.get(); other && other != this) {
        m_standsAside = true;
        return;
    }
    s_running = this;
    zb::GameObject::DontDestroyOnLoad(&gameObject());
    for (const auto& entry : m_startOnObject)
        if (zb::GameObject* object = entry.get()) object->SetActive(true);
}

void FrameWork::Start()
{
    if (m_standsAside) return;
    zb::Engine::Current().SetSleepTimeout(-1);
    UIEffPlayerManager* manager = UIEffPlayerManager::Get();
    manager->Clear();
    UIEffAllSaveData scripts;
    manager->ResourcesReadXml(scripts);
    UIEffAllSaveData::Get()->Copy(scripts._Save_list);
    zb::ClickDispatcher::SetHookQuery([](std::string_view objectName, std::string_view eventName) {
        return UIEffPlayerManager::Get()->CheckButtonHooking(objectName, eventName);
    });
    m_logWasOn = zb::Log::enabled();
    if (!s_keepLog) zb::Log::SetEnabled(false);
}

void FrameWork::Update()
{
    if (!m_standsAside) UIEffPlayerManager::Get()->Compute();
}

void FrameWork::OnDestroy()
{
    if (s_running.get() != this) return;
    s_running = nullptr;
    // The run is over (or the engine is being replaced, as tests do): the log is as it was found.
    if (m_logWasOn) zb::Log::SetEnabled(true);
}
