#pragma once
// Base of the per-scene single-instance managers: `T::Instance()` finds the one T component of
// the loaded scenes, or makes one on a new object that survives scene loads.
//
// Once the app quits, or once any T component is destroyed, T is shutting down for the rest of
// the run: Instance() logs a warning and answers nullptr, so that code running during teardown
// cannot bring a manager back to life. Callers on the way out must test the result.
//
// Usage: class SaveData : public Singleton<SaveData> { ZB_COMPONENT(SaveData) ... };
// A derived class that overrides OnDestroy or OnApplicationQuit calls the base version.
#include <atomic>
#include <mutex>
#include <string>
#include <cstdint>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Ref.hpp"
#include "src/framework/SceneSearch.hpp"

template <class T>
class Singleton : public zb::Component {
public:
    static T* Instance()
    {
        // Once made, the instance is read without the lock, and inline: contact handlers ask
        // for it on every hit.
        State& s = state();
        if (!s.m_ShuttingDown)
            if (zb::Object* made = zb::Object::Resolve(Unpack(s.m_Made.load(std::memory_order_acquire))))
                return static_cast<T*>(made);
        return FindOrMake();
    }

    // Whether T has switched to shutting down (no more instances this run).
    static bool IsShuttingDown() { return state().m_ShuttingDown; }

    void OnApplicationQuit() override { state().m_ShuttingDown = true; }
    void OnDestroy() override { state().m_ShuttingDown = true; }

private:
    // Instance() once none is made, or while shutting down.
    [[gnu::noinline]] static T* FindOrMake()
    {
        State& s = state();
        if (s.m_ShuttingDown) {
            zb::Log::Warning("[Singleton] Instance '" + std::string(T::StaticTypeName()) +
                             "' already destroyed. Returning null.");
            return nullptr;
        }
        // Recursive: the new component's Awake may itself ask for Instance.
        std::lock_guard<std::recursive_mutex> guard(s.m_Lock);
        if (!s.m_Instance) s.m_Instance = SceneSearch::FindFirst<T>();
        if (!s.m_Instance) {
            zb::GameObject* go = zb::GameObject::Create(std::string(T::StaticTypeName()) + " (Singleton)");
            zb::GameObject::DontDestroyOnLoad(go);
            T* made = go->AddComponent<T>();
            // Awake may already have stored it through a nested Instance call; same component.
            s.m_Instance = made;
        }
        s.m_Made.store(Pack(s.m_Instance.id()), std::memory_order_release);
        return s.m_Instance.get();
    }

    struct State {
        bool m_ShuttingDown = false;
        std::recursive_mutex m_Lock;
        zb::Ref<T> m_Instance;
        // m_Instance's id as the lock-free path reads it, packed in one word: an atomic of the
        // two-field id is not lock-free for every compiler (clang calls libatomic for it).
        std::atomic<std::uint64_t> m_Made{0};
    };
    static std::uint64_t Pack(zb::ObjectId id) { return (std::uint64_t{id.generation} << 32) | id.index; }
    static zb::ObjectId Unpack(std::uint64_t word)
    {
        return {static_cast<uint32_t>(word), static_cast<uint32_t>(word >> 32)};
    }
    static State& state()
    {
        static State s;
        // A new engine is a new run (tests make many): it starts with no instance and not shutting down.
        static const bool registered = (zb::Engine::OnNewEngine([] {
                                            state().m_ShuttingDown = false;
                                            state().m_Instance = nullptr;
                                            state().m_Made.store(0, std::memory_order_release);
                                        }),
                                        true);
        (void)registered;
        return s;
    }
};
