#pragma once
// A scene owns its root objects. Only a live scene's components get lifecycle calls; a scene is
// built while not live (so the authored references are wired before any Awake), then goes live.
#include <memory>
#include <string>
#include <vector>

namespace zb {

class GameObject;
class Engine;

class Scene {
public:
    Scene(std::string name, Engine& engine, bool live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    bool live() const { return m_live; }
    Engine& engine() const { return *m_engine; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_roots; }
    GameObject* FindRoot(const std::string& name) const;

private:
    friend class GameObject;
    friend class Engine;
    std::string m_name;
    Engine* m_engine;
    bool m_live;
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

}  // namespace zb
