#pragma once
// The first component of a type among the active objects of the loaded scenes: the scene being
// built (while the authored scene wires itself), the active scene, then the objects that survive
// scene loads. Templates are never found.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"

class SceneSearch {
public:
    template <class T>
    static T* FindFirst()
    {
        zb::Engine* engine = zb::Engine::CurrentOrNull();
        if (!engine) return nullptr;
        zb::Scene* scenes[] = {&engine->creationScene(), &engine->activeScene(), &engine->persistentScene()};
        for (zb::Scene* scene : scenes) {
            for (const auto& root : scene->roots()) {
                if (!root->activeSelf()) continue;
                if (T* found = root->template GetComponentInChildren<T>()) return found;
            }
        }
        return nullptr;
    }
};
