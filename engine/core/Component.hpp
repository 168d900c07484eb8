#pragma once
// A component adds behaviour to a game object. The engine calls its lifecycle methods in this
// order of a frame (see Engine): Awake and OnEnable when it first becomes active, Start before
// its first frame, FixedUpdate every fixed step, the contact and overlap handlers after each
// physics step, Update every frame, LateUpdate after every frame, OnGUI while drawing, OnDisable
// and OnDestroy at the end, OnApplicationQuit when the app quits. Components of inactive objects
// get none of them. Every concrete component class puts ZB_COMPONENT(ClassName) in its body.
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/core/Coroutine.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Ref.hpp"

namespace zb {

class GameObject;
class Transform;
class OperationTable;
struct Collision2D;
class Collider2D;

class Component : public Object {
public:
    // The calls the engine makes to many components at once. A component class that keeps the
    // empty default of one is left out of that walk: the per-frame loops and the contact delivery
    // visit only the components that do something there.
    enum Call : std::uint16_t {
        FIXED_UPDATE = 1u << 0,
        UPDATE = 1u << 1,
        LATE_UPDATE = 1u << 2,
        ON_GUI = 1u << 3,
        ON_APPLICATION_QUIT = 1u << 4,
        ON_APPLICATION_PAUSE = 1u << 5,
        ON_COLLISION_ENTER = 1u << 6,
        ON_TRIGGER_ENTER = 1u << 7,
        ALL_CALLS = (1u << 8) - 1,
    };

    Component() = default;
    Component(const Component& other);  // copies the flag `enabled`, never the owner or lifecycle state
    ~Component() override = default;

    GameObject& gameObject() const { return *m_gameObject; }
    // Inline beside GameObject, as isActiveAndEnabled: every ball reads its own at every step.
    inline Transform& transform() const;

    bool enabled() const { return m_enabled; }
    // Inline for the common call that changes nothing (a tween played again on every hit).
    void SetEnabled(bool enabled)
    {
        if (m_enabled != enabled) ChangeEnabled(enabled);
    }
    // Defined beside GameObject (it reads the owner's cached activeInHierarchy): the per-frame
    // walks ask it of every component, so it is inline.
    inline bool isActiveAndEnabled() const;

    // Runs the routine now until its first wait; later steps run in the coroutine phase of each
    // frame. It stops when this component is destroyed or its object becomes inactive.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    virtual std::string_view TypeName() const = 0;
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    // Bytes of the whole component object (ZB_COMPONENT gives its class's size), so that a check
    // can look over every field, such as references a copy might still share with its template.
    virtual std::size_t SizeOf() const { return sizeof(Component); }
    // Reports every Ref field, so Instantiate can point references into the copy.
    virtual void VisitRefs(const RefVisitor&) {}
    // The named operations of this class (button bindings, effect scripts); none by default.
    virtual const OperationTable& Operations() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // The Call bits of the methods above that this class overrides (ZB_COMPONENT works them out;
    // a class without it is called for everything).
    virtual std::uint16_t OverriddenCalls() const { return ALL_CALLS; }
    bool Overrides(Call call) const { return (m_calls & call) != 0; }

    // Each argument is the type of &Type::Method: a method no class below Component declares
    // still has Component's own member-pointer type.
    template <class Fixed, class Upd, class Late, class Gui, class Quit, class Pause, class Hit, class Trigger>
    static constexpr std::uint16_t CallsOf()
    {
        std::uint16_t calls = 0;
        if (!std::is_same_v<Fixed, void (Component::*)()>) calls |= FIXED_UPDATE;
        if (!std::is_same_v<Upd, void (Component::*)()>) calls |= UPDATE;
        if (!std::is_same_v<Late, void (Component::*)()>) calls |= LATE_UPDATE;
        if (!std::is_same_v<Gui, void (Component::*)()>) calls |= ON_GUI;
        if (!std::is_same_v<Quit, void (Component::*)()>) calls |= ON_APPLICATION_QUIT;
        if (!std::is_same_v<Pause, void (Component::*)(bool)>) calls |= ON_APPLICATION_PAUSE;
        if (!std::is_same_v<Hit, void (Component::*)(const Collision2D&)>) calls |= ON_COLLISION_ENTER;
        if (!std::is_same_v<Trigger, void (Component::*)(Collider2D&)>) calls |= ON_TRIGGER_ENTER;
        return calls;
    }

private:
    void ChangeEnabled(bool enabled);
    friend class GameObject;
    friend class Engine;
    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_onEnableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool m_started = false;
    bool m_destroyed = false;
    bool m_registeredLive = false;
    std::uint16_t m_calls = ALL_CALLS;  // OverriddenCalls(), read once the component is attached
};

}  // namespace zb

// Declares the type name, the copy used by Instantiate and the calls the class overrides.
#define ZB_COMPONENT(Type)                                                                                             \
public:                                                                                                                \
    static constexpr std::string_view StaticTypeName() { return #Type; }                                               \
    std::string_view TypeName() const override { return #Type; }                                                       \
    std::unique_ptr<::zb::Component> CloneComponent() const override { return std::make_unique<Type>(*this); }         \
    std::size_t SizeOf() const override { return sizeof(Type); }                                                       \
    std::uint16_t OverriddenCalls() const override                                                                     \
    {                                                                                                                  \
        return ::zb::Component::CallsOf<decltype(&Type::FixedUpdate), decltype(&Type::Update),                         \
                                        decltype(&Type::LateUpdate), decltype(&Type::OnGUI),                           \
                                        decltype(&Type::OnApplicationQuit), decltype(&Type::OnApplicationPause),       \
                                        decltype(&Type::OnCollisionEnter2D), decltype(&Type::OnTriggerEnter2D)>();     \
    }                                                                                                                  \
                                                                                                                       \
private:
