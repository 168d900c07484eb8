#include "engine/core/GameObject.hpp"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.hpp"
#include "engine/core/Scene.hpp"

namespace zb {

GameObject::GameObject(std::string name, Scene* scene) : m_scene(scene) { m_name = std::move(name); }

GameObject::~GameObject()
{
    // Children and components go first, while their owner is still whole.
    m_children.clear();
    m_components.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent)
{
    Engine& engine = Engine::Current();
    Scene* scene = parent ? parent->m_scene : &engine.creationScene();
    auto obj = std::make_unique<GameObject>(std::move(name), scene);
    GameObject* raw = obj.get();
    raw->AttachTo(parent, scene, std::move(obj));
    return raw;
}

GameObject* GameObject::CreateTemplate(std::string name)
{
    Scene* scene = &Engine::Current().templateScene();
    auto obj = std::make_unique<GameObject>(std::move(name), scene);
    GameObject* raw = obj.get();
    raw->AttachTo(nullptr, scene, std::move(obj));
    return raw;
}

bool GameObject::isTemplate() const { return m_scene && m_scene == &m_scene->engine().templateScene(); }

void GameObject::RefreshActiveInHierarchy()
{
    // The cached flag holds when the object's own switch is on, it is not destroyed and its
    // parent's cached flag holds, so a parent has to be refreshed before its children.
    const bool now = m_activeSelf && !m_destroyed && (!m_parent || m_parent->m_activeInHierarchy);
    if (now == m_activeInHierarchy) return;  // the subtree below already agrees with this object
    m_activeInHierarchy = now;
    for (auto& ch : m_children) ch->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active)
{
    if (m_activeSelf == active) return;
    // Below an inactive parent the switch is recorded without any handler, since the effective
    // state does not change. The walk that later activates the parent reads m_activeSelf and picks
    // this object up.
    bool parentActive = !m_parent || m_parent->activeInHierarchy();
    m_activeSelf = active;
    // The whole subtree's flags are settled before the first handler runs, so handlers see the new
    // state.
    RefreshActiveInHierarchy();
    if (parentActive && m_scene && m_scene->live()) PropagateActivation(active);
}

// Sends the lifecycle calls for a change of state, an object's components before its children. It
// changes no active flags: the caller has refreshed them already. Awake runs once in a component's
// life, while m_onEnableCalled pairs each OnEnable with one OnDisable.
void GameObject::PropagateActivation(bool nowActive)
{
    if (m_destroyed) return;
    Engine& engine = m_scene->engine();
    // Index loops: a handler may add components or children while we walk.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (c->m_destroyed) continue;
        if (nowActive) {
            if (!activeInHierarchy()) return;  // a handler switched us off again
            if (!c->m_awoken) {
                c->m_awoken = true;
                c->Awake();
            }
            // Checked again because Awake may have disabled or destroyed the component, or
            // switched the object off.
            if (c->m_enabled && !c->m_onEnableCalled && !c->m_destroyed && activeInHierarchy()) {
                // Set before the call: if OnEnable switches the object off, the nested walk sees
                // the flag and sends the matching OnDisable.
                c->m_onEnableCalled = true;
                c->OnEnable();
                if (!c->m_started) engine.QueueStart(c);
            }
        } else if (c->m_onEnableCalled) {
            // Cleared first, so a nested walk started from OnDisable does not send it a second
            // time.
            c->m_onEnableCalled = false;
            engine.StopRoutines(c);
            c->OnDisable();
        }
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        GameObject* ch = m_children[i].get();
        // A child that is switched off itself was inactive before and stays so; nothing changes
        // below it.
        if (ch->m_activeSelf) ch->PropagateActivation(nowActive);
    }
}

// Takes ownership and, on an active object in a live scene, wakes the component at once. Otherwise
// Awake and OnEnable wait for a later PropagateActivation, which finds m_awoken still false.
void GameObject::AttachComponent(std::unique_ptr<Component> c)
{
    Component* raw = c.get();
    raw->m_gameObject = this;
    raw->m_calls = raw->OverriddenCalls();
    m_components.push_back(std::move(c));
    ComponentsChanged();
    if (!m_scene || !m_scene->live()) return;
    Engine& engine = m_scene->engine();
    engine.RegisterComponent(raw);
    if (!activeInHierarchy()) return;
    raw->m_awoken = true;
    raw->Awake();
    if (raw->m_enabled && !raw->m_destroyed && activeInHierarchy()) {
        raw->m_onEnableCalled = true;
        raw->OnEnable();
        engine.QueueStart(raw);
    }
}

// Hands ownership to the caller, who must attach the object again or let it be freed. m_scene
// still names the old scene until AttachTo replaces it.
std::unique_ptr<GameObject> GameObject::DetachFromOwner()
{
    auto& list = m_parent ? m_parent->m_children : m_scene->m_roots;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    assert(it != list.end());
    // Moved out before the erase, which would otherwise delete this object in the middle of its
    // own method.
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    m_parent = nullptr;
    m_transform.Reshaped();
    // Without a parent only the object's own switch counts, so an object from under an inactive
    // parent may read as active while detached.
    RefreshActiveInHierarchy();
    return self;
}

void GameObject::AttachTo(GameObject* newParent, Scene* scene, std::unique_ptr<GameObject> self)
{
    m_parent = newParent;
    m_transform.Reshaped();
    if (m_transform.followed()) m_transform.Follow();  // what is above it now is followed too
    if (newParent)
        newParent->m_children.push_back(std::move(self));
    else
        scene->m_roots.push_back(std::move(self));
    RefreshActiveInHierarchy();
    SetSceneRecursive(newParent ? newParent->m_scene : scene);
}

void GameObject::SetSceneRecursive(Scene* scene)
{
    m_scene = scene;
    // Every attach into a live scene passes here, so a component that is merely reparented is
    // handed to RegisterComponent again.
    if (scene->live())
        for (auto& c : m_components) scene->engine().RegisterComponent(c.get());
    for (auto& ch : m_children) ch->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays)
{
    if (newParent == m_parent) return;
    // The walk starts at newParent itself, so an object cannot become its own parent either.
    for (GameObject* p = newParent; p; p = p->m_parent)
        if (p == this) return;  // cannot become a child of its own subtree
    // Read before detaching, while the old parent still determines the world pose.
    Vector3 world = m_transform.position();
    float worldRot = m_transform.eulerZ();
    bool wasActive = activeInHierarchy();
    // Unparenting in a live scene moves the object to the active scene's roots, even when it was
    // below an object of the persistent scene.
    Scene* target = newParent ? newParent->m_scene : &m_scene->engine().activeScene();
    if (!newParent && m_scene && !m_scene->live()) target = m_scene;  // stay in the scene being built
    std::unique_ptr<GameObject> self = DetachFromOwner();
    AttachTo(newParent, target, std::move(self));
    if (worldPositionStays) {
        // Position and Z rotation are put back under the new parent; scale is not compensated.
        m_transform.SetPosition(world);
        m_transform.SetEulerZ(worldRot);
    }
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive && m_scene->live()) PropagateActivation(nowActive);
}

int GameObject::GetSiblingIndex() const
{
    const auto& list = m_parent ? m_parent->m_children : m_scene->m_roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

// Follows names one level at a time, inactive children included. For "A/B" it takes the first
// undestroyed child "A" and looks for "B" in that one alone, without trying a second "A". An empty
// path gives the object itself.
GameObject* GameObject::FindChild(std::string_view path) const
{
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& ch : cur->m_children)
            if (!ch->m_destroyed && ch->m_name == part) {
                next = ch.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::PathFromRoot() const { return m_parent ? m_parent->PathFromRoot() + "/" + m_name : m_name; }

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const
{
    for (const auto& c : m_components)
        if (!c->m_destroyed && c->TypeName() == typeName) return c.get();
    return nullptr;
}

namespace {
// Depth first, parent before children; a switched-off object hides its whole subtree.
GameObject* WalkActive(GameObject* o, std::string_view name)
{
    if (!o->activeSelf()) return nullptr;
    if (o->name() == name) return o;
    for (size_t i = 0; i < o->childCount(); ++i)
        if (GameObject* r = WalkActive(o->GetChild(i), name)) return r;
    return nullptr;
}

// For "A/B/C" the first part is "A" and the rest "B/C". Anchored, "A" must be a root; otherwise it
// may sit at any depth. Each root offers one starting object, and if the rest does not match below
// it, the search moves on to the next root.
GameObject* FindInScene(const Scene& scene, std::string_view path, bool anchored)
{
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& root : scene.roots()) {
        GameObject* start = anchored ? (root->activeSelf() && root->name() == first ? root.get() : nullptr)
                                     : WalkActive(root.get(), first);
        if (!start) continue;
        GameObject* cur = start;
        std::string_view remaining = rest;
        while (cur && !remaining.empty()) {
            size_t s = remaining.find('/');
            std::string_view part = remaining.substr(0, s);
            GameObject* next = nullptr;
            for (size_t i = 0; i < cur->childCount(); ++i) {
                GameObject* ch = cur->GetChild(i);
                if (ch->activeSelf() && ch->name() == part) {
                    next = ch;
                    break;
                }
            }
            cur = next;
            remaining = s == std::string_view::npos ? std::string_view{} : remaining.substr(s + 1);
        }
        // The walks test just the objects' own switches; this also rejects objects marked
        // destroyed, whose cached flag is cleared.
        if (cur && cur->activeInHierarchy()) return cur;
    }
    return nullptr;
}

GameObject* WalkTag(GameObject* o, std::string_view tag)
{
    if (!o->activeSelf()) return nullptr;
    if (o->CompareTag(tag)) return o;
    for (size_t i = 0; i < o->childCount(); ++i)
        if (GameObject* r = WalkTag(o->GetChild(i), tag)) return r;
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view path)
{
    Engine& engine = Engine::Current();
    bool anchored = !path.empty() && path.front() == '/';
    if (anchored) path.remove_prefix(1);
    if (path.empty()) return nullptr;
    // The active scene is searched first, so its objects win over persistent ones with the same
    // path.
    for (Scene* s : {&engine.activeScene(), &engine.persistentScene()})
        if (GameObject* r = FindInScene(*s, path, anchored)) return r;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag)
{
    Engine& engine = Engine::Current();
    for (Scene* s : {&engine.activeScene(), &engine.persistentScene()})
        for (const auto& root : s->roots())
            if (GameObject* r = WalkTag(root.get(), tag)) return r;
    return nullptr;
}

GameObject* GameObject::Instantiate(const GameObject& original, GameObject* parent)
{
    Engine& engine = Engine::Current();
    IdRemap remap;
    std::vector<Component*> cloned;
    std::unique_ptr<GameObject> copy = CloneTree(original, remap, cloned);
    RefVisitor visitor(remap);
    // A second pass, because a component may refer to an object or component that was cloned after
    // it; by now the map holds every new id.
    for (Component* c : cloned) c->VisitRefs(visitor);
    GameObject* raw = copy.get();
    Scene* scene = parent ? parent->m_scene : &engine.creationScene();
    raw->m_scene = scene;
    raw->AttachTo(parent, scene, std::move(copy));
    // Last, so Awake sees the copy attached and its references already remapped. In a scene that
    // is not live the copy stays asleep.
    if (scene->live() && raw->activeInHierarchy()) raw->PropagateActivation(true);
    return raw;
}

// Copies objects, components and children recursively, noting old and new ids of both kinds in one
// map. The copies have no scene yet, so no handler runs here.
std::unique_ptr<GameObject> GameObject::CloneTree(const GameObject& src, IdRemap& remap,
                                                  std::vector<Component*>& clonedComponents)
{
    auto copy = std::make_unique<GameObject>(src.name(), nullptr);
    remap[IdKey(src.Id())] = copy->Id();
    copy->SetTag(src.tag());
    copy->SetLayer(src.layer());
    copy->transform().CopyLocalFrom(src.transform());
    if (!src.activeSelf()) copy->SetActive(false);  // no scene yet: no lifecycle
    for (const auto& c : src.components()) {
        std::unique_ptr<Component> cc = c->CloneComponent();
        remap[IdKey(c->Id())] = cc->Id();
        clonedComponents.push_back(cc.get());
        cc->m_gameObject = copy.get();
        cc->m_calls = cc->OverriddenCalls();
        copy->m_components.push_back(std::move(cc));
    }
    copy->ComponentsChanged();
    for (size_t i = 0; i < src.childCount(); ++i) {
        auto child = CloneTree(*src.GetChild(i), remap, clonedComponents);
        child->m_parent = copy.get();
        child->m_transform.Reshaped();
        // Now that the parent is set, the child's flag is brought in line with it.
        child->RefreshActiveInHierarchy();
        copy->m_children.push_back(std::move(child));
    }
    return copy;
}

void GameObject::Destroy(Object* target)
{
    if (!target) return;
    // Only queued: the target stays usable until the engine carries out its deferred destroys.
    Engine::Current().QueueDestroy(target);
}

// Marks objects and not their components: DestroyImmediate still needs each component's own flag
// to decide on OnDestroy.
void GameObject::MarkDestroyedRecursive()
{
    m_destroyed = true;
    m_activeInHierarchy = false;
    for (auto& ch : m_children) ch->MarkDestroyedRecursive();
}

void GameObject::DestroyImmediate(Object* target)
{
    if (!target) return;
    Engine& engine = Engine::Current();
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (go->m_destroyed && !go->m_scene) return;
        // OnDisable and OnDestroy through the subtree, then free it.
        if (go->m_scene && go->m_scene->live() && go->activeInHierarchy()) go->PropagateActivation(false);
        std::vector<Component*> all;
        go->GetComponentsInChildren<Component>(all, true);
        go->MarkDestroyedRecursive();
        for (Component* c : all) {
            engine.StopRoutines(c);
            // A component that never woke gets no OnDestroy. The flag is set before the call, so a
            // nested DestroyImmediate on the same component does nothing.
            if (c->m_awoken && !c->m_destroyed) {
                c->m_destroyed = true;
                c->OnDestroy();
            }
            c->m_destroyed = true;
        }
        std::unique_ptr<GameObject> self = go->DetachFromOwner();
        self.reset();
        return;
    }
    if (auto* c = dynamic_cast<Component*>(target)) {
        if (c->m_destroyed) return;
        GameObject* owner = c->m_gameObject;
        if (c->m_onEnableCalled) {
            c->m_onEnableCalled = false;
            c->OnDisable();
        }
        // After OnDisable, so a routine started there is stopped as well.
        engine.StopRoutines(c);
        c->m_destroyed = true;
        if (c->m_awoken) c->OnDestroy();
        auto& list = owner->m_components;
        // Looked up after the handlers, which may have added or removed other components.
        auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
        if (it != list.end()) {
            list.erase(it);
            owner->ComponentsChanged();
        }
    }
}

void GameObject::DontDestroyOnLoad(GameObject* root)
{
    if (!root) return;
    Engine& engine = Engine::Current();
    while (root->m_parent) root = root->m_parent;  // the whole tree goes along
    if (root->m_scene == &engine.persistentScene()) return;
    // Read before the move, since AttachTo changes m_scene. Components from a live scene have had
    // their calls; a tree from a scene still being built is woken here instead.
    bool wasLive = root->m_scene->live();
    std::unique_ptr<GameObject> self = root->DetachFromOwner();
    root->AttachTo(nullptr, &engine.persistentScene(), std::move(self));
    if (!wasLive && root->activeSelf()) root->PropagateActivation(true);
}

}  // namespace zb
