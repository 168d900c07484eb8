/*
 * Builds a scene and finds a root object by name, the first match winning.
 */
#include "engine/core/Scene.hpp"

#include "engine/core/GameObject.hpp"

namespace zb {

Scene::Scene(std::string name, Engine& engine, bool live) : m_name(std::move(name)), m_engine(&engine), m_live(live) {}
// Defined here because deleting the roots needs the complete GameObject type.
Scene::~Scene() = default;

// Skips roots marked destroyed that are still listed.
GameObject* Scene::FindRoot(const std::string& name) const
{
    for (const auto& r : m_roots)
        if (r->name() == name && !r->m_destroyed) return r.get();
    return nullptr;
}

}  // namespace zb
