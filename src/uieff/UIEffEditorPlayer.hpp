#pragma once
// Plays one effect sequence. Play finds each object entry's scene object by path (once) and
// makes one track per entry; every Compute gives each unfinished track one turn, in which its
// current action runs once: it completes (the track moves on, its next action runs next step)
// or stays current. A track on a missing object (none, or destroyed) whose entry is
// OBJ_TYPE_NOMAL_LOAD skips one action per step instead. The player is finished after a step in
// which no track had an action left. Time is the scaled game clock, so a time scale of 0 holds
// every wait while the immediate actions still advance one per step.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "src/uieff/EffPlayListData.hpp"
#include "src/uieff/UIEffSaveList.hpp"

class UIEffEditorPlayer {
public:
    static constexpr int32_t OBJ_TYPE_NOMAL_LOAD = 0;
    static constexpr int32_t OBJ_TYPE_DIRECT_LOAD = 1;

    enum UI_EFF_ACTION : int32_t {
        NONE_ACTION = 0,
        WAIT_ACTION = 1,
        ACTIVE_ACTION = 2,
        INACTIVE_ACTION = 3,
        CALL_FUNTION_NP_ACTION = 4,
        CALL_FUNTION_1P_ACTION = 5,
        CALL_FUNTION_2P_ACTION = 6,
        TWEEN_ALPHA_RESET = 7,
        PANEL_MODIFY_DEPTH = 8,
        MODIFY_DEPTH = 9,
        MOVE_POSITION = 10,
        CALL_EVENT = 11,
        CHANGE_LABEL = 12,
        CLONE_PREFAB = 13,
        DIRECT_PATH_DESTORY_PREFAB = 14,
        DIRECT_PATH_CHANGE_DEPTH = 15,
        START_STORY = 16,
        CLICK_EVENT_HOOK = 17,
        DELETE_CLICK_EVENT_HOOK = 18,
        OBJECT_MOVE_POSITION = 19,
        START_SCENE = 20,
        INGAME_SETTING = 21,
        INGAME_PLAY_STOP = 22,
        CHANGE_ROTATION = 23,
        CHANGE_SPRITE_NAME = 24,
        TUTORIAL_END = 25,
        CALL_FUNTION_3P_ACTION = 26,
        CHANGE_OBJECT_LAYER = 27,
        CALL_FUNTION_1P_GAMEOBJECT = 28,
        DIRECT_PATH_CHANGE_PANEL_DEPTH = 29,
        CHANGE_SCALE = 30,
        CHANGE_POS_CURVE = 31,
        TWEEN_COLOR_RESET = 32,
        DIRECT_PATH_CHANGE_SCALE = 33,
        CALL_FUNTION_1P_STR_ACTION = 34,
        NOTIFY_EVENT_HOOK = 35,
        DELETE_NOTIFY_EVENT_HOOK = 36,
        CALL_FUNTION_1P_BOOL_ACTION = 37,
        INSERT_DEPTH = 38,
        CHANGE_LABEL_DIRECT = 39,
        CHANGE_SPRITE_COLOR_TINT = 40,
        RELOAD_OBJECT = 41,
        CHANGE_SPRITE = 42,
    };

    // A property counts as arrived when every component is within this of the target.
    static constexpr float ARRIVE_DISTANCE = 0.01f;

    // The stored sequence being played (shared with the script data, never changed here), and its
    // tracks. Both names are the effect tool's own, kept as its player names them.
    std::shared_ptr<const UIEffSaveList> _Play_list;  // NOLINT(bugprone-reserved-identifier)
    std::vector<EffPlayListData> _Player;             // NOLINT(bugprone-reserved-identifier)
    double oldTime = 0;  // the game clock at the previous step; double so long runs keep their precision

    void Add(std::shared_ptr<const UIEffSaveList> sequence) { _Play_list = std::move(sequence); }
    void Clear();
    void Play();
    // One step; false once finished.
    bool Compute();

    // One segment: the active object of that name. More: the active object at the parent path,
    // then its child (active or not) named by the last segment.
    static zb::GameObject* FindObjectLink(const std::string& path);
    static void ChangeLayersRecursively(zb::GameObject* trans, int32_t num);

private:
    // Runs the action once; true when it completed. The actions that complete at once are run
    // by kind in the steps below it; the motions and named calls report when they are done.
    bool Run(EffPlayListData& track, EffPlay& a, float dt);
    void RunShowOrTween(zb::GameObject* obj, const EffPlay& a);
    void RunDepthOrLayer(zb::GameObject* obj, const EffPlay& a);
    void RunSequenceOrHook(zb::GameObject* obj, const EffPlay& a);
    void RunCloneOrDestroy(EffPlayListData& track, const EffPlay& a);
    void RunLabelOrSprite(const EffPlayListData& track, const EffPlay& a);
    bool RunNamedCall(zb::GameObject* obj, const EffPlay& a);
    bool RunApproach(zb::GameObject* obj, EffPlay& a);
    bool RunObjectMove(zb::GameObject* obj, EffPlay& a);
    bool RunCurveMove(zb::GameObject* obj, EffPlay& a, float dt);
    bool RunPathScale(EffPlay& a);
    void modifyDepth(zb::GameObject* obj, float depth);
    void insertDepth(zb::GameObject* obj, float depth);
};
