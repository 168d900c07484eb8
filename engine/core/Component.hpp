#pragma once
// A component adds behaviour to a game object. The engine calls its lifecycle methods in this
// order of a frame (see Engine): Awake and OnEnable when it first becomes active, Start before
// its first frame, FixedUpdate every fixed step, the contact and overlap handlers after each
// physics step, Update every frame, LateUpdate after every frame, OnGUI while drawing, OnDisable
// and OnDestroy at the end, OnApplicationQuit when the app quits. Components of inactive objects
// get none of them. Every concrete component class puts ZB_COMPONENT(ClassName) in its body.
#include <memory>
#include <string_view>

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
    Component() = default;
    Component(const Component& other);  // copies the flag `enabled`, never the owner or lifecycle state
    ~Component() override = default;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Runs the routine now until its first wait; later steps run in the coroutine phase of each
    // frame. It stops when this component is destroyed or its object becomes inactive.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    virtual std::string_view TypeName() const = 0;
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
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

private:
    friend class GameObject;
    friend class Engine;
    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_onEnableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool m_started = false;
    bool m_destroyed = false;
    bool m_registeredLive = false;
};

}  // namespace zb

// Declares the type name and the copy used by Instantiate.
#define ZB_COMPONENT(Type)                                                                        \
public:                                                                                           \
    static constexpr std::string_view StaticTypeName() { return #Type; }                          \
    std::string_view TypeName() const override { return #Type; }                                  \
    std::unique_ptr<::zb::Component> CloneComponent() const override {                            \
        return std::make_unique<Type>(*this);                                                     \
    }                                                                                             \
                                                                                                  \
private:
