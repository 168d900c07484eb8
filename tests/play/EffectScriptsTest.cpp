// The packed effect scripts against the scene they play on: every object they name is there,
// every sequence they start exists, every named call has an operation to reach.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/OperationTable.hpp"
#include "play/PlayFixture.hpp"
#include "src/uieff/UIEffAllSaveData.hpp"
#include "src/uieff/UIEffEditorPlayer.hpp"

namespace {

using Code = UIEffEditorPlayer::UI_EFF_ACTION;

// An object of the scene by path, inactive ones included; a one-segment path names any object.
zb::GameObject* Resolve(zb::Engine& engine, const std::string& path)
{
    for (auto& root : engine.activeScene().roots()) {
        // A path without a slash is matched against the names of the whole tree, one root after
        // another, so an earlier root wins when two trees hold the same name.
        if (path.find('/') == std::string::npos) {
            std::vector<zb::GameObject*> todo{root.get()};
            while (!todo.empty()) {
                zb::GameObject* o = todo.back();
                todo.pop_back();
                if (o->name() == path) return o;
                // Children go on in index order and come off from the back, so the last child's
                // subtree is searched first. With children A and B that both hold a match, the one
                // under B is returned.
                for (size_t i = 0; i < o->childCount(); ++i) todo.push_back(o->GetChild(i));
            }
            continue;
        }
        // For "Canvas/Panel/Button" the first segment is "Canvas" and FindChild gets
        // "Panel/Button". A root of the right name that lacks the rest does not end the search:
        // later roots are tried, then the fallback below the loop.
        const std::string first = path.substr(0, path.find('/'));
        if (root->name() == first)
            if (zb::GameObject* o = root->FindChild(path.substr(first.size() + 1))) return o;
    }
    // A path that starts at a one-segment name ("Hand/HintText").
    if (zb::GameObject* base = Resolve(engine, path.substr(0, path.find('/')));
        base && path.find('/') != std::string::npos)
        return base->FindChild(path.substr(path.find('/') + 1));
    return nullptr;
}

// Gives the parameter kind that the test passes to Find along with the operation's name.
// CALL_FUNTION_NP_ACTION has no case and gets None from the default, as would a new call code
// until it is added here and to the switch in the test.
zb::OpParam ParamOf(int code)
{
    switch (code) {
        case Code::CALL_FUNTION_1P_ACTION:
            return zb::OpParam::Float;
        case Code::CALL_FUNTION_2P_ACTION:
            return zb::OpParam::Float2;
        case Code::CALL_FUNTION_3P_ACTION:
            return zb::OpParam::Float3;
        case Code::CALL_FUNTION_1P_GAMEOBJECT:
            return zb::OpParam::Object;
        case Code::CALL_FUNTION_1P_STR_ACTION:
            return zb::OpParam::String;
        case Code::CALL_FUNTION_1P_BOOL_ACTION:
            return zb::OpParam::Bool;
        default:
            return zb::OpParam::None;
    }
}

}  // namespace

TEST(EffectScripts, PackedScriptsNameOnlyWhatTheSceneHas)
{
    PlayFixture game;
    game.Frames(1);
    const auto& sequences = UIEffAllSaveData::Get()->_Save_list;
    ASSERT_GE(sequences.size(), 10u) << "the packed scripts were read";
    // Names are collected in a pass of their own because a script may start a sequence that stands
    // later in the list.
    std::set<std::string> names;
    for (const auto& s : sequences) names.insert(s->name);
    std::set<int> codes;
    for (const auto& s : sequences) {
        for (const EffListData& entry : s->eff_list) {
            SCOPED_TRACE(s->name + ": " + entry.obj_path);
            zb::GameObject* object = Resolve(game.engine(), entry.obj_path);
            // This must be an assertion that ends the test, since the call checks below
            // dereference the object.
            ASSERT_NE(object, nullptr);
            for (const EffPlayInfo& a : entry.action_list) {
                // Recorded before the switch so that codes without a check of their own, such as
                // WAIT_ACTION, still count in the family check at the end.
                codes.insert(a.action);
                switch (a.action) {
                    case Code::CALL_EVENT:
                        EXPECT_TRUE(names.count(a.funtion_name)) << a.funtion_name;
                        break;
                    case Code::CLICK_EVENT_HOOK:
                    case Code::NOTIFY_EVENT_HOOK: {
                        // Hooks keep the sequence name in the second name field. The copy is
                        // trimmed, leaving the loaded script unchanged.
                        std::string target = a.funtion_name2;
                        target.erase(0, target.find_first_not_of(' '));
                        // " Open " is "Open " after the first erase; its last non-blank is at
                        // index 3, so erasing from 4 leaves "Open". An all-blank name becomes
                        // empty, as npos + 1 wraps to 0. Only spaces are stripped, not tabs.
                        target.erase(target.find_last_not_of(' ') + 1);
                        EXPECT_TRUE(names.count(target)) << a.funtion_name2;
                        break;
                    }
                    // For these actions the function name field holds an object path, resolved by
                    // the same rules as the entry's own path.
                    case Code::OBJECT_MOVE_POSITION:
                    case Code::CHANGE_POS_CURVE:
                    case Code::DIRECT_PATH_CHANGE_SCALE:
                    case Code::DIRECT_PATH_CHANGE_DEPTH:
                    case Code::DIRECT_PATH_CHANGE_PANEL_DEPTH:
                    case Code::CLONE_PREFAB:
                        EXPECT_NE(Resolve(game.engine(), a.funtion_name), nullptr) << a.funtion_name;
                        break;
                    case Code::CALL_FUNTION_NP_ACTION:
                    case Code::CALL_FUNTION_1P_ACTION:
                    case Code::CALL_FUNTION_2P_ACTION:
                    case Code::CALL_FUNTION_3P_ACTION:
                    case Code::CALL_FUNTION_1P_GAMEOBJECT:
                    case Code::CALL_FUNTION_1P_STR_ACTION:
                    case Code::CALL_FUNTION_1P_BOOL_ACTION: {
                        // One component with a matching operation is enough, but it must sit on
                        // the entry's object itself; children are not searched.
                        bool found = false;
                        for (const auto& c : object->components())
                            found = found || c->Operations().Find(a.funtion_name, ParamOf(a.action)) != nullptr;
                        EXPECT_TRUE(found) << a.funtion_name;
                        break;
                    }
                    default:
                        break;
                }
            }
        }
    }
    // Every family of actions is used somewhere.
    for (int family : {Code::ACTIVE_ACTION, Code::INACTIVE_ACTION, Code::TWEEN_ALPHA_RESET, Code::TWEEN_COLOR_RESET,
                       Code::PANEL_MODIFY_DEPTH, Code::MODIFY_DEPTH, Code::MOVE_POSITION, Code::OBJECT_MOVE_POSITION,
                       Code::CHANGE_POS_CURVE, Code::CHANGE_SCALE, Code::CHANGE_ROTATION, Code::CALL_FUNTION_NP_ACTION,
                       Code::CLICK_EVENT_HOOK, Code::NOTIFY_EVENT_HOOK, Code::CALL_EVENT, Code::WAIT_ACTION})
        EXPECT_TRUE(codes.count(family)) << "code " << family;
}
