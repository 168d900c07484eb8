#pragma once
// The one entry point of the effect scripts: reads the script file, starts sequences by name,
// steps every running sequence once a frame, and keeps the hooks that start a sequence when a
// click or notification reaches an object of a given name (asked by the engine's click
// dispatcher through CheckButtonHooking, see FrameWork).
//
// One instance for the whole run, created on first use; not a scene component. Everything runs
// on the main thread, and an action may call back in (CALL_EVENT starts a sequence, the hook
// actions change the hooks, a named call may even clear the manager) while Compute walks the
// players: the walk covers the players that existed when it began, and players dropped during
// it are freed only after it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/uieff/UIEffAllSaveData.hpp"
#include "src/uieff/UIEffEditorPlayer.hpp"

class UIEffPlayerManager {
public:
    struct ButtonHookData {
        std::string objName;
        std::string funName;
        std::string eventName;
        int32_t isClick = 0;  // 1 once the hook has fired
        int32_t isDel = 0;
    };

    // The packed resource the scripts are read from.
    static constexpr const char* SCRIPT_RESOURCE = "Data/EffectToolData";

    std::vector<std::unique_ptr<UIEffEditorPlayer>> player;  // running sequences, in start order
    std::vector<ButtonHookData> hookList;                    // in the order they were set

    static UIEffPlayerManager* Get();

    void Init();       // empties the hooks, then Clear
    void Clear();      // empties the hooks and the players; nothing is reset on the scene
    void ClearHook();  // empties the hooks

    // Reads the packed script file into data. Without the resource data keeps what it held and
    // the answer is true (there is nothing to play); a file that does not parse leaves data as
    // it was, logs the file, line and fault, and answers false.
    bool ResourcesReadXml(UIEffAllSaveData& data);

    // Starts the first sequence of the shared root (UIEffAllSaveData::Get) with exactly this
    // name; nothing when there is none. Every start is an independent player.
    void play(const std::string& eff_name);
    // Steps every running player once; removes at most one finished player, the highest index.
    void Compute();

    void SetButtonHook(const std::string& objName, const std::string& funName, const std::string& eventName);
    // Removes every hook on objName and funName (eventName is not used).
    void RemoveButtonHook(const std::string& objName, const std::string& funName, const std::string& eventName);
    // The first hook on objName and funName: an armed one starts its sequence (name trimmed) and
    // is marked fired; a fired one does nothing more. True when there is such a hook.
    bool CheckButtonHooking(std::string_view objName, std::string_view funName);

private:
    static std::unique_ptr<UIEffPlayerManager> instance;
    bool m_walking = false;
    bool m_clearedInWalk = false;
    std::vector<std::unique_ptr<UIEffEditorPlayer>> m_retired;  // dropped during a walk
};
