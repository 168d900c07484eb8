/*
 * Loads the effect scripts, starts and steps their players, and matches clicks against the hooks.
 * play searches the shared UIEffAllSaveData root, so that root must be filled before a name can
 * start; ResourcesReadXml fills only the record it is given. Actions may call back into play or
 * Clear while Compute walks the players, and m_walking, m_clearedInWalk and m_retired keep the
 * walk valid until it ends.
 */
#include "src/uieff/UIEffPlayerManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "src/uieff/UIEffText.hpp"
#include "src/uieff/UIEffXml.hpp"

std::unique_ptr<UIEffPlayerManager> UIEffPlayerManager::instance;

UIEffPlayerManager* UIEffPlayerManager::Get()
{
    if (!instance) instance = std::make_unique<UIEffPlayerManager>();
    return instance.get();
}

void UIEffPlayerManager::Init()
{
    ClearHook();
    Clear();
}

void UIEffPlayerManager::Clear()
{
    hookList.clear();
    if (m_walking) {
        // A player may be in the middle of its step: keep it alive until the walk ends, and end
        // the walk there (the players started after this belong to the next frame).
        for (auto& p : player) m_retired.push_back(std::move(p));
        m_clearedInWalk = true;
    }
    player.clear();
}

void UIEffPlayerManager::ClearHook() { hookList.clear(); }

bool UIEffPlayerManager::ResourcesReadXml(UIEffAllSaveData& data)
{
    std::optional<zb::TextAsset> asset = zb::Resources::LoadTextAsset(SCRIPT_RESOURCE);
    if (!asset) return true;
    const std::string text = asset->text();
    std::string error;
    if (!UIEffXml::Read(text, data, error)) {
        zb::Log::Error(std::string("[UIEffPlayerManager] ") + SCRIPT_RESOURCE + ": " + error);
        return false;
    }
    return true;
}

void UIEffPlayerManager::play(const std::string& eff_name)
{
    // The player is built before the search and is simply freed again when no sequence matches.
    auto next = std::make_unique<UIEffEditorPlayer>();
    for (const auto& sequence : UIEffAllSaveData::Get()->_Save_list) {
        if (!sequence || sequence->name != eff_name) continue;
        next->Clear();
        next->Add(sequence);
        next->Play();
        player.push_back(std::move(next));
        return;
    }
}

void UIEffPlayerManager::Compute()
{
    const size_t n = player.size();
    if (n == 0) return;
    m_walking = true;
    m_clearedInWalk = false;
    size_t finished = n;
    for (size_t i = 0; i < n; ++i) {
        const bool running = player[i]->Compute();
        if (m_clearedInWalk) break;
        // A later index overwrites an earlier one: if players 0 and 2 of three finish, 2 is
        // removed now. Player 0 stays, has nothing left to run, and reports finished again next
        // frame.
        if (!running) finished = i;
    }
    m_walking = false;
    // No player is inside its step any more, so those set aside by Clear can be freed here.
    m_retired.clear();
    // Players started during the walk were appended behind n, so the index still fits. After a
    // Clear it would point into a different list, hence the test.
    if (!m_clearedInWalk && finished < n) player.erase(player.begin() + static_cast<ptrdiff_t>(finished));
    m_clearedInWalk = false;
}

void UIEffPlayerManager::SetButtonHook(const std::string& objName, const std::string& funName,
                                       const std::string& eventName)
{
    hookList.push_back(ButtonHookData{objName, funName, eventName, 0, 0});
}

void UIEffPlayerManager::RemoveButtonHook(const std::string& objName, const std::string& funName,
                                          const std::string& /*eventName*/)
{
    std::erase_if(hookList, [&](const ButtonHookData& h) { return h.objName == objName && h.funName == funName; });
}

bool UIEffPlayerManager::CheckButtonHooking(std::string_view objName, std::string_view funName)
{
    for (size_t i = 0; i < hookList.size(); ++i) {
        if (hookList[i].objName != objName || hookList[i].funName != funName) continue;
        if (hookList[i].isClick != 0) return true;
        // Marked before the start: the sequence may change the hooks (and move this one).
        hookList[i].isClick = 1;
        const std::string eventName(UIEffText::Trim(hookList[i].eventName));
        play(eventName);
        return true;
    }
    return false;
}
