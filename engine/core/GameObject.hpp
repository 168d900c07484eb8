#pragma once
// A node of the scene: name, tag, layer, active flag, a transform, children and components.
// A scene owns its root objects and every object owns its children and components. Objects are
// made through the static Create functions (into the current engine's active scene) and leave
// through Destroy, which takes effect at the end of the frame; keep Ref<GameObject>, not raw
// pointers, where an object may be destroyed while you hold it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

namespace zb {

class Scene;

class GameObject final : public Object {
public:
    GameObject(std::string name, Scene* scene);
    ~GameObject() override;

    // A new active object, as a child of parent or at the root of the active scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // A template (a prefab): kept out of every live scene, never updated; copied with Instantiate.
    static GameObject* CreateTemplate(std::string name);
    // Copies original's whole subtree with every component. References inside the subtree point
    // into the copy; references outside it are kept. The copy goes under parent, or to the root
    // of the active scene, keeping original's local transform.
    static GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);

    // Destroys an object (with its subtree) or a component at the end of this frame.
    static void Destroy(Object* target);
    static void DestroyImmediate(Object* target);
    // Moves a root object into the scene that survives scene loads.
    static void DontDestroyOnLoad(GameObject* root);

    // Active objects only: a name ("Panel") or a path from a root ("UI Root/Panel/Score"),
    // a leading '/' anchoring at a root.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer)
    {
        m_layer = layer;
        m_transform.Reshaped();  // the physics reads the layer with the placement
    }

    bool activeSelf() const { return m_activeSelf; }
    // Kept up to date by every change of an active flag, a parent or destruction, so the
    // per-frame walks read it without climbing the parents.
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    GameObject* parent() const { return m_parent; }
    // Reparents; worldPositionStays keeps the world position instead of the local one.
    void SetParent(GameObject* newParent, bool worldPositionStays = false);
    size_t childCount() const { return m_children.size(); }
    GameObject* GetChild(size_t i) const { return i < m_children.size() ? m_children[i].get() : nullptr; }
    int GetSiblingIndex() const;
    // A direct child by name, or a path of names below this object ("Grid/Item 3"); inactive too.
    GameObject* FindChild(std::string_view nameOrPath) const;
    std::string PathFromRoot() const;
    Scene* scene() const { return m_scene; }
    bool isTemplate() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args)
    {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // The same, appended to out (a caller walking many objects keeps one list's room).
    template <class T>
    void GetComponents(std::vector<T*>& out) const
    {
        for (const auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (includeInactive || activeInHierarchy())
            if (T* t = GetComponent<T>()) return t;
        for (const auto& ch : m_children)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (const auto& ch : m_children) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    Component* GetComponentByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    // Changes whenever a component joins or leaves this object, to a value no object has had
    // before: a list worked out from components() stays good while this stays the same.
    std::uint64_t componentsVersion() const { return m_componentsVersion; }

private:
    friend class Engine;
    friend class Scene;
    void AttachComponent(std::unique_ptr<Component> c);
    // Runs Awake/OnEnable (becoming active) or OnDisable (becoming inactive) through the subtree.
    void PropagateActivation(bool nowActive);
    std::unique_ptr<GameObject> DetachFromOwner();
    void AttachTo(GameObject* newParent, Scene* scene, std::unique_ptr<GameObject> self);
    void SetSceneRecursive(Scene* scene);
    void MarkDestroyedRecursive();
    // Recomputes the cached activeInHierarchy of this object and, where it changed, of its subtree.
    void RefreshActiveInHierarchy();
    void ComponentsChanged() { m_componentsVersion = ++s_componentsClock; }
    static std::unique_ptr<GameObject> CloneTree(const GameObject& src, IdRemap& remap,
                                                 std::vector<Component*>& clonedComponents);

    // In the order the per-step walks read them: the transform, then beside it the parent, the
    // layer and the active flags (the physics and the fixed-step walk read these of every ball at
    // every step), then what a contact reads (the components' version, the tag).
    Transform m_transform{*this};
    GameObject* m_parent = nullptr;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;  // m_activeSelf, not destroyed, and the parent's too
    bool m_destroyed = false;
    std::uint64_t m_componentsVersion = 0;
    std::string m_tag = "Untagged";
    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    static inline std::uint64_t s_componentsClock = 0;
};

inline Transform& Component::transform() const { return m_gameObject->transform(); }

inline bool Component::isActiveAndEnabled() const
{
    return m_enabled && !m_destroyed && m_gameObject && m_gameObject->activeInHierarchy();
}

}  // namespace zb
