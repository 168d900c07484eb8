#include "src/uieff/UIEffEditorPlayer.hpp"

#include <cmath>
#include <optional>

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/XmlText.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/TweenAlpha.hpp"
#include "engine/ui/TweenColor.hpp"
#include "engine/ui/Widget.hpp"
#include "src/uieff/UIEffPlayerManager.hpp"
#include "src/uieff/UIEffText.hpp"

using zb::GameObject;
using zb::Vector3;

namespace {

// Each axis is checked alone, so the reach is a box rather than a sphere: a point off by 0.009 on
// all three axes has arrived, though it is about 0.016 away.
bool Arrived(Vector3 p, Vector3 target)
{
    const float d = UIEffEditorPlayer::ARRIVE_DISTANCE;
    return std::abs(p.x - target.x) <= d && std::abs(p.y - target.y) <= d && std::abs(p.z - target.z) <= d;
}

// Takes three consecutive values, so Triple(a, 4) reads values 4, 5 and 6. The gradual actions
// below use 1 to 3 as the start and 4 to 6 as the target.
Vector3 Triple(const EffPlay& a, int first) { return {a.Value(first), a.Value(first + 1), a.Value(first + 2)}; }

// Where the object goes to stand on the anchor. With "3D" the anchor is drawn by another camera:
// the object goes where the anchor shows on the screen, at world z 0.
void PlaceAtAnchor(GameObject& obj, const GameObject& anchor, const std::string& mode)
{
    const Vector3 at = anchor.transform().position();
    if (mode == "3D") {
        zb::Camera* anchorCamera = zb::Camera::FindCameraForLayer(anchor.layer());
        zb::Camera* ownCamera = zb::Camera::FindCameraForLayer(obj.layer());
        // The screen position needs both cameras. If either is missing, the object takes the
        // anchor's plain world position, as it does for every mode other than exactly "3D".
        if (anchorCamera && ownCamera) {
            const Vector3 world = ownCamera->ViewportToWorldPoint(anchorCamera->WorldToViewportPoint(at));
            obj.transform().SetPosition({world.x, world.y, 0});
            return;
        }
    }
    obj.transform().SetPosition(at);
}

// The tweens a script adds run on unscaled time: they animate the UI, which must still move while
// the game is paused (time scale 0), as the pause menu's own opening does.
template <class TweenT>
TweenT* FreshTween(GameObject& obj)
{
    // The old tween goes at once, so it cannot move the value again later in this frame.
    if (TweenT* old = obj.GetComponent<TweenT>()) GameObject::DestroyImmediate(old);
    // Handed back without a range or duration: the caller sets from, to and duration first, and
    // only then calls ResetToBeginning and PlayForward.
    TweenT* tween = obj.AddComponent<TweenT>();
    tween->ignoreTimeScale = true;
    return tween;
}

}  // namespace

// Drops the tracks and their progress but keeps _Play_list, so the same sequence can be played
// again. Play only appends to _Player; without this call first, a second Play would run each entry
// twice.
void UIEffEditorPlayer::Clear()
{
    for (EffPlayListData& track : _Player) track.action_list.clear();
    _Player.clear();
}

void UIEffEditorPlayer::Play()
{
    if (_Play_list) {
        for (const EffListData& entry : _Play_list->eff_list) {
            // A failed lookup still makes a track, so that the actions of an entry not marked
            // OBJ_TYPE_NOMAL_LOAD get their turns.
            EffPlayListData track(FindObjectLink(entry.obj_path), entry.obj_path);
            track.obj_type = entry.objType;
            track.action_list.reserve(entry.action_list.size());
            // The run writes progress into its actions, so each player works on its own copies;
            // several players may share one stored sequence.
            for (const EffPlayInfo& stored : entry.action_list) track.action_list.emplace_back(stored);
            _Player.push_back(std::move(track));
        }
    }
    // Without this the first step would measure from 0: with the clock at 30 seconds, a wait of 1
    // second would end at once.
    oldTime = zb::Time::timeAsDouble();
}

// A track is counted before its action runs, so the step that completes the last action still
// returns true. One track with two immediate actions gives true, true, then false; a sequence
// without actions gives false on its first step.
bool UIEffEditorPlayer::Compute()
{
    const double now = zb::Time::timeAsDouble();
    const float dt = static_cast<float>(now - oldTime);
    oldTime = now;
    int active = 0;
    // By index: an action never adds or removes tracks of its own player, but it may start other
    // players, which live elsewhere.
    for (size_t i = 0; i < _Player.size(); ++i) {
        EffPlayListData& track = _Player[i];
        if (track.action_num >= static_cast<int32_t>(track.action_list.size())) continue;
        ++active;
        // The skip passes over RELOAD_OBJECT as well, so a track of this type cannot regain a
        // missing object by itself; a track of another type can.
        if (!track.obj && track.obj_type == OBJ_TYPE_NOMAL_LOAD) {
            ++track.action_num;
            continue;
        }
        EffPlay& action = track.action_list[static_cast<size_t>(track.action_num)];
        if (Run(track, action, dt)) ++track.action_num;
    }
    return active != 0;
}

// Splits at the last slash: "A/B/C" finds "A/B" and then its child "C". A path that ends in a
// slash names no child and gives null.
GameObject* UIEffEditorPlayer::FindObjectLink(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return GameObject::Find(path);
    const std::string_view last = std::string_view(path).substr(slash + 1);
    if (last.empty()) return nullptr;
    GameObject* parent = GameObject::Find(std::string_view(path).substr(0, slash));
    return parent ? parent->FindChild(last) : nullptr;
}

void UIEffEditorPlayer::ChangeLayersRecursively(GameObject* trans, int32_t num)
{
    if (!trans) return;
    trans->SetLayer(num);
    for (size_t i = 0; i < trans->childCount(); ++i) ChangeLayersRecursively(trans->GetChild(i), num);
}

// Shifts the depths instead of setting them: with depth 10, widgets at 1 and 3 go to 11 and 13 and
// keep their order. Running it twice shifts twice. Disabled widgets keep their depth, but the
// children of their object are still visited.
void UIEffEditorPlayer::modifyDepth(GameObject* obj, float depth)
{
    const int32_t d = zb::TruncateToInt(depth);
    std::vector<zb::Widget*> widgets = obj->GetComponents<zb::Widget>();
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if ((*it)->enabled()) (*it)->SetDepth((*it)->depth() + d);
    for (size_t i = 0; i < obj->childCount(); ++i) modifyDepth(obj->GetChild(i), depth);
}

// Sets one absolute depth on the enabled widgets of this object alone; unlike modifyDepth it does
// not go down to the children.
void UIEffEditorPlayer::insertDepth(GameObject* obj, float depth)
{
    const int32_t d = zb::TruncateToInt(depth);
    for (zb::Widget* w : obj->GetComponents<zb::Widget>())
        if (w->enabled()) w->SetDepth(d);
}

bool UIEffEditorPlayer::Run(EffPlayListData& track, EffPlay& a, float dt)
{
    GameObject* obj = track.obj.get();
    switch (a.action) {
        case NONE_ACTION:
            zb::Log::Info("tutorial:액션없음");
            return true;
        case WAIT_ACTION:
            a.f_dest_value1 += dt;
            return a.f_dest_value1 >= a.f_value1;
        case CHANGE_LABEL:
        case START_SCENE:
            return true;
        case ACTIVE_ACTION:
        case INACTIVE_ACTION:
        case TWEEN_ALPHA_RESET:
        case TWEEN_COLOR_RESET:
            RunShowOrTween(obj, a);
            return true;
        case PANEL_MODIFY_DEPTH:
        case MODIFY_DEPTH:
        case DIRECT_PATH_CHANGE_DEPTH:
        case DIRECT_PATH_CHANGE_PANEL_DEPTH:
        case INSERT_DEPTH:
        case CHANGE_OBJECT_LAYER:
            RunDepthOrLayer(obj, a);
            return true;
        case CALL_EVENT:
        case CLICK_EVENT_HOOK:
        case NOTIFY_EVENT_HOOK:
        case DELETE_CLICK_EVENT_HOOK:
        case DELETE_NOTIFY_EVENT_HOOK:
            RunSequenceOrHook(obj, a);
            return true;
        case CLONE_PREFAB:
        case DIRECT_PATH_DESTORY_PREFAB:
        case RELOAD_OBJECT:
            RunCloneOrDestroy(track, a);
            return true;
        case CHANGE_SPRITE_NAME:
        case CHANGE_SPRITE:
        case CHANGE_LABEL_DIRECT:
        case CHANGE_SPRITE_COLOR_TINT:
            RunLabelOrSprite(track, a);
            return true;
        case CALL_FUNTION_NP_ACTION:
        case CALL_FUNTION_1P_ACTION:
        case CALL_FUNTION_2P_ACTION:
        case CALL_FUNTION_3P_ACTION:
        case CALL_FUNTION_1P_GAMEOBJECT:
        case CALL_FUNTION_1P_STR_ACTION:
        case CALL_FUNTION_1P_BOOL_ACTION:
            return RunNamedCall(obj, a);
        case MOVE_POSITION:
        case CHANGE_ROTATION:
        case CHANGE_SCALE:
            return RunApproach(obj, a);
        case OBJECT_MOVE_POSITION:
            return RunObjectMove(obj, a);
        case CHANGE_POS_CURVE:
            return RunCurveMove(obj, a, dt);
        case DIRECT_PATH_CHANGE_SCALE:
            return RunPathScale(a);
        default:
            // START_STORY, INGAME_SETTING, INGAME_PLAY_STOP, TUTORIAL_END and unknown codes hold
            // their track for good.
            return false;
    }
}

void UIEffEditorPlayer::RunShowOrTween(GameObject* obj, const EffPlay& a)
{
    if (!obj) return;
    switch (a.action) {
        case ACTIVE_ACTION:
        case INACTIVE_ACTION:
            obj->SetActive(a.action == ACTIVE_ACTION);
            break;
        case TWEEN_ALPHA_RESET: {
            auto* tween = FreshTween<zb::TweenAlpha>(*obj);
            tween->from = a.f_value1;
            tween->to = a.f_value2;
            tween->duration = a.f_value3;
            tween->ResetToBeginning();
            tween->PlayForward();
            break;
        }
        case TWEEN_COLOR_RESET: {
            auto* tween = FreshTween<zb::TweenColor>(*obj);
            tween->from = {a.f_value1, a.f_value2, a.f_value3, a.f_value4};
            tween->to = {a.f_value5, a.f_value6, a.f_value7, a.f_value8};
            tween->duration = a.f_value9;
            tween->ResetToBeginning();
            tween->PlayForward();
            break;
        }
        default:
            break;
    }
}

void UIEffEditorPlayer::RunDepthOrLayer(GameObject* obj, const EffPlay& a)
{
    switch (a.action) {
        case PANEL_MODIFY_DEPTH:
            if (obj)
                if (auto* panel = obj->GetComponent<zb::Panel>()) panel->SetDepth(zb::TruncateToInt(a.f_value1));
            break;
        case MODIFY_DEPTH:
            if (obj) modifyDepth(obj, a.f_value1);
            break;
        case DIRECT_PATH_CHANGE_DEPTH:
            if (!a.funtion_name.empty())
                if (GameObject* found = FindObjectLink(a.funtion_name)) modifyDepth(found, a.f_value1);
            break;
        case DIRECT_PATH_CHANGE_PANEL_DEPTH:
            if (GameObject* found = FindObjectLink(a.funtion_name))
                if (auto* panel = found->GetComponent<zb::Panel>()) panel->SetDepth(zb::TruncateToInt(a.f_value1));
            break;
        case INSERT_DEPTH:
            if (obj) insertDepth(obj, a.f_value1);
            break;
        case CHANGE_OBJECT_LAYER:
            if (obj) ChangeLayersRecursively(obj, zb::TruncateToInt(a.f_value1));
            break;
        default:
            break;
    }
}

void UIEffEditorPlayer::RunSequenceOrHook(GameObject* obj, const EffPlay& a)
{
    UIEffPlayerManager* manager = UIEffPlayerManager::Get();
    switch (a.action) {
        case CALL_EVENT:
            manager->play(a.funtion_name);
            break;
        case CLICK_EVENT_HOOK:
        case NOTIFY_EVENT_HOOK:
            if (obj) manager->SetButtonHook(obj->name(), a.funtion_name, a.funtion_name2);
            break;
        case DELETE_CLICK_EVENT_HOOK:
        case DELETE_NOTIFY_EVENT_HOOK:
            if (obj) manager->RemoveButtonHook(obj->name(), a.funtion_name, a.funtion_name2);
            break;
        default:
            break;
    }
}

void UIEffEditorPlayer::RunCloneOrDestroy(EffPlayListData& track, const EffPlay& a)
{
    GameObject* obj = track.obj.get();
    switch (a.action) {
        case CLONE_PREFAB:
            if (obj && !a.funtion_name.empty())
                if (GameObject* source = FindObjectLink(a.funtion_name)) {
                    GameObject* clone = GameObject::Instantiate(*source);
                    clone->SetName(a.funtion_name2);
                    clone->SetParent(obj, true);
                    clone->transform().SetPosition(source->transform().position());
                    clone->transform().SetLocalEulerAngles(source->transform().localEulerAngles());
                    clone->transform().SetLocalScale(source->transform().localScale());
                }
            break;
        case DIRECT_PATH_DESTORY_PREFAB:
            if (!a.funtion_name.empty())
                if (GameObject* found = FindObjectLink(a.funtion_name)) GameObject::Destroy(found);
            break;
        case RELOAD_OBJECT:
            track.obj = FindObjectLink(track.obj_path);
            break;
        default:
            break;
    }
}

void UIEffEditorPlayer::RunLabelOrSprite(const EffPlayListData& track, const EffPlay& a)
{
    GameObject* obj = track.obj.get();
    if (!obj) return;
    switch (a.action) {
        case CHANGE_SPRITE_NAME:
        case CHANGE_SPRITE:
            if (auto* sprite = obj->GetComponent<zb::Sprite>()) sprite->SetSpriteName(a.funtion_name);
            break;
        case CHANGE_LABEL_DIRECT:
            if (auto* label = obj->GetComponent<zb::Label>())
                label->SetText(std::string(UIEffText::Trim(a.funtion_name)));
            break;
        case CHANGE_SPRITE_COLOR_TINT:
            if (auto* sprite = obj->GetComponent<zb::Sprite>()) {
                std::optional<uint32_t> rgba = UIEffText::ParseHex(a.funtion_name);
                if (!rgba) {
                    zb::Log::Warning("[UIEffEditorPlayer] " + track.obj_path + ": colour \"" + a.funtion_name +
                                     "\" is not a hexadecimal number of at most eight digits");
                    break;
                }
                auto channel = [&](int shift) { return static_cast<float>((*rgba >> shift) & 0xFFu) / 255.0f; };
                sprite->SetColor({channel(24), channel(16), channel(8), channel(0)});
            }
            break;
        default:
            break;
    }
}

// Turns the action code into a parameter kind and its arguments, then calls the operation
// published under that name and kind. It completes whether or not a component offers one.
bool UIEffEditorPlayer::RunNamedCall(GameObject* obj, const EffPlay& a)
{
    if (a.funtion_name.empty() || !obj) return true;
    zb::OpArgs args;
    zb::OpParam param = zb::OpParam::None;
    bool logged = true;
    switch (a.action) {
        case CALL_FUNTION_1P_ACTION:
            param = zb::OpParam::Float;
            args.f[0] = a.f_value1;
            break;
        case CALL_FUNTION_2P_ACTION:
            param = zb::OpParam::Float2;
            args.f[0] = a.f_value1;
            args.f[1] = a.f_value2;
            break;
        case CALL_FUNTION_3P_ACTION:
            param = zb::OpParam::Float3;
            args.f[0] = a.f_value1;
            args.f[1] = a.f_value2;
            args.f[2] = a.f_value3;
            logged = false;
            break;
        case CALL_FUNTION_1P_GAMEOBJECT:
            param = zb::OpParam::Object;
            args.object = obj;
            logged = false;
            break;
        case CALL_FUNTION_1P_STR_ACTION:
            param = zb::OpParam::String;
            args.text = a.funtion_name2;
            break;
        case CALL_FUNTION_1P_BOOL_ACTION:
            param = zb::OpParam::Bool;
            args.flag = false;
            logged = false;
            break;
        default:
            break;
    }
    // Last attached first; a name published with another parameter list does not count.
    std::vector<zb::Component*> components = obj->GetComponents<zb::Component>();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        zb::Component* c = *it;
        if (!c->enabled()) continue;
        const zb::Operation* op = c->Operations().Find(a.funtion_name, param);
        if (!op) continue;
        op->call(*c, args);
        if (logged)
            zb::Log::Info("[1]:" + XmlText::FormatFloat(a.f_value1) + " [2]:" + XmlText::FormatFloat(a.f_value2));
        // One action makes one call, even if several components publish the name.
        break;
    }
    return true;
}

bool UIEffEditorPlayer::RunApproach(GameObject* obj, EffPlay& a)
{
    if (!obj) {
        a.init = true;
        return true;
    }
    zb::Transform& t = obj->transform();
    auto get = [&]() {
        return a.action == MOVE_POSITION  ? t.localPosition()
               : a.action == CHANGE_SCALE ? t.localScale()
                                          : t.localEulerAngles();
    };
    // Angles are blended as plain numbers without wrapping: from 10 to 350 with a fraction of 0.5
    // the first turn sets 180.
    auto set = [&](Vector3 v) {
        if (a.action == MOVE_POSITION)
            t.SetLocalPosition(v);
        else if (a.action == CHANGE_SCALE)
            t.SetLocalScale(v);
        else
            t.SetLocalEulerAngles(v);
    };
    if (!a.init) {
        set(Triple(a, 1));
        a.init = true;
    }
    // The current value is read back from the transform on each turn, so a change made elsewhere
    // between steps becomes the new starting point.
    const Vector3 p = get(), target = Triple(a, 4);
    if (a.f_value7 == 0 || Arrived(p, target)) {
        set(target);
        return true;
    }
    set(p + (target - p) * a.f_value7);
    return false;
}

bool UIEffEditorPlayer::RunObjectMove(GameObject* obj, EffPlay& a)
{
    // The anchor is looked up and used only once; the object does not follow it afterwards. A
    // missing anchor completes the action without moving anything.
    if (!a.init) {
        GameObject* anchor = FindObjectLink(a.funtion_name);
        if (!anchor) return true;
        if (obj) PlaceAtAnchor(*obj, *anchor, a.funtion_name2);
        a.init = true;
    }
    if (!obj) return true;
    zb::Transform& t = obj->transform();
    const Vector3 p = t.localPosition(), target = Triple(a, 4);
    // With f_value7 at 0 the values act as an offset from the anchor: a local position of (100,
    // 50, 0) there, start (0, 0, 0) and target (20, 0, 0) give (120, 50, 0).
    if (a.f_value7 == 0 || Arrived(p, target)) {
        t.SetLocalPosition(p + (target - Triple(a, 1)));
        return true;
    }
    t.SetLocalPosition(p + (target - p) * a.f_value7);
    return false;
}

// Here f_value7 is a duration and f_dest_value7 the time counted so far, unlike the per-step
// fraction in RunApproach. Without a curve the action completes at once.
bool UIEffEditorPlayer::RunCurveMove(GameObject* obj, EffPlay& a, float dt)
{
    if (!a.curve) return true;
    if (!a.init) {
        if (GameObject* anchor = FindObjectLink(a.funtion_name); anchor && obj) {
            PlaceAtAnchor(*obj, *anchor, a.funtion_name2);
            a.start = obj->transform().localPosition();
            a.end = a.start + (Triple(a, 4) - Triple(a, 1));
        }
        a.init = true;
    }
    if (!obj) return true;
    zb::Transform& t = obj->transform();
    const Vector3 p = t.localPosition(), target = Triple(a, 4);
    if (a.f_value7 != 0 && !Arrived(p, target)) {
        // With a duration of 2 and 0.5 counted, the curve is read at 0.25. Time is added after the
        // move, so the first turn reads the curve at 0. The clamp keeps a curve that overshoots
        // between start and end.
        const float fraction = zb::Clamp01(a.curve->Evaluate(a.f_dest_value7 / a.f_value7));
        t.SetLocalPosition(Vector3::Lerp(a.start, a.end, fraction));
        a.f_dest_value7 += dt;
        return false;
    }
    // A count still at 0 means that no time has passed in the move, as with a duration of 0; the
    // offset is then added to the present position.
    if (a.f_dest_value7 != 0)
        t.SetLocalPosition(target);
    else
        t.SetLocalPosition(p + (target - Triple(a, 1)));
    return true;
}

bool UIEffEditorPlayer::RunPathScale(EffPlay& a)
{
    if (a.funtion_name.empty()) return false;
    // Looked up again on each turn, so no pointer is kept between steps, and a target that
    // disappears midway completes the action.
    GameObject* target = FindObjectLink(a.funtion_name);
    if (!target) return true;
    zb::Transform& t = target->transform();
    if (!a.init) {
        t.SetLocalScale(Triple(a, 1));
        a.init = true;
    }
    const Vector3 p = t.localScale(), goal = Triple(a, 4);
    if (a.f_value7 == 0 || Arrived(p, goal)) {
        t.SetLocalScale(goal);
        return true;
    }
    t.SetLocalScale(p + (goal - p) * a.f_value7);
    return false;
}
