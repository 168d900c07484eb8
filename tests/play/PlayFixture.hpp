#pragma once
// A whole game in a headless engine, driven the way a player drives it: touches go through the
// engine's input queue (so the touch dispatcher and the UI's buttons see them), button presses go
// through the button's bindings, time goes by in whole 1/60 s frames of the engine loop.
//
//   PlayFixture game;              // fresh data folder, seed 1, started up to the game's scene
//   game.Seconds(1.0f);
//   game.Click("UI Root/Title/PlayButton");
//   game.Drag({0, -400}, {-150, 0});
//   game.Restart();                // a new engine over the same data folder, as after closing the app
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/ClickDispatcher.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/UIRoot.hpp"
#include "scene/ZimbalScene.hpp"
#include "ProcessTag.hpp"

class PlayFixture {
public:
    // devMenu: the developer menu is in the scene, as in a run with --dev; services: installs the
    // platform services (before the scene, at every start) as a run of the app does.
    explicit PlayFixture(uint64_t seed = 1, bool devMenu = false, std::function<void(zb::Engine&)> services = {})
        : m_seed(seed), m_devMenu(devMenu), m_services(std::move(services))
    {
        static int serial = 0;
        m_dataDir =
            std::filesystem::temp_directory_path() / ("zimbal_play_" + ProcessTag() + "_" + std::to_string(serial++));
        std::filesystem::remove_all(m_dataDir);
        std::filesystem::create_directories(m_dataDir);
        Start();
    }
    ~PlayFixture()
    {
        m_engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_dataDir, ignored);
    }

    zb::Engine& engine() { return *m_engine; }
    const std::filesystem::path& dataDir() const { return m_dataDir; }

    // Closes the app (quit handlers run) and starts it again over the same data folder;
    // whileClosed runs in between (to put files in place as another program would).
    void Restart(const std::function<void()>& whileClosed = {})
    {
        m_engine->Quit();
        m_engine->StepFrame(1.0 / 60.0);
        m_engine.reset();
        if (whileClosed) whileClosed();
        Start();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) m_engine->StepFrame(1.0 / 60.0);
    }
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }

    // Runs frames until the condition holds or the time is up; true when it held.
    template <class Condition>
    bool FramesUntil(Condition condition, float maxSeconds)
    {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0f); ++i) {
            if (condition()) return true;
            m_engine->StepFrame(1.0 / 60.0);
        }
        return condition();
    }

    // UI units (720 x 1280, origin at the centre, y up) to the screen pixels touches use.
    zb::Vector2 ToScreen(zb::Vector2 ui) const
    {
        zb::Camera* camera = zb::Camera::FindCameraForLayer(UI_LAYER);
        if (!camera) return ui;
        zb::Vector3 s = camera->WorldToScreenPoint(zb::Vector3{ui.x, ui.y, 0});
        return zb::Vector2{s.x, s.y};
    }

    // A finger put down at `from`, moved to `to` over a few frames, lifted there.
    void Drag(zb::Vector2 from, zb::Vector2 to, int moveFrames = 6)
    {
        Queue(zb::PointerEventKind::Down, from);
        Frames(1);
        for (int i = 1; i <= moveFrames; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(moveFrames);
            Queue(zb::PointerEventKind::Move, zb::Vector2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            Frames(1);
        }
        Queue(zb::PointerEventKind::Up, to);
        Frames(1);
    }
    // A tap where the object is drawn: the UI hit-tests it like a finger.
    void Tap(const std::string& path)
    {
        zb::GameObject* object = Object(path);
        if (!object) return;
        zb::Vector3 p = object->transform().position();
        zb::Vector2 at{p.x, p.y};
        Queue(zb::PointerEventKind::Down, at);
        Frames(1);
        Queue(zb::PointerEventKind::Up, at);
        Frames(1);
    }
    // A tap on what the immediate-mode GUI draws (the platform's overlays), in its 720 x 1280
    // units from the top left.
    void TapGui(zb::Vector2 gui)
    {
        const zb::Vector2 at = zb::UIRoot::GuiToScreen(gui);
        m_engine->input().Queue({zb::PointerEventKind::Down, at});
        Frames(1);
        m_engine->input().Queue({zb::PointerEventKind::Up, at});
        Frames(1);
    }
    // A button press through the button's own bindings (the hook query may claim it first).
    bool Click(const std::string& path)
    {
        zb::GameObject* object = Object(path);
        if (!object) return false;
        zb::Button* button = object->GetComponent<zb::Button>();
        EXPECT_NE(button, nullptr) << path << " has no button";
        if (!button) return false;
        zb::ClickDispatcher::Dispatch(*object, zb::ClickKind::Click, button->onClick);
        return true;
    }

    // An object by path from a scene root, inactive ones included.
    zb::GameObject* Object(const std::string& path)
    {
        std::string rootName = path.substr(0, path.find('/'));
        zb::GameObject* root = nullptr;
        for (auto& candidate : m_engine->activeScene().roots())
            if (candidate->name() == rootName) root = candidate.get();
        if (!root) {
            ADD_FAILURE() << "no scene root named " << rootName;
            return nullptr;
        }
        zb::GameObject* found =
            rootName.size() == path.size() ? root : root->FindChild(path.substr(rootName.size() + 1));
        if (!found) ADD_FAILURE() << "no object at " << path;
        return found;
    }
    template <class T>
    T* Find(const std::string& path)
    {
        zb::GameObject* object = Object(path);
        return object ? object->GetComponent<T>() : nullptr;
    }

private:
    void Start()
    {
        zb::EngineConfig config;
        config.headless = true;
        config.dataDir = m_dataDir.string();
        config.seed = m_seed;
        m_engine = std::make_unique<zb::Engine>(config);
        if (m_services) m_services(*m_engine);
        // As every run starts: the boot scene, then the loading screen until the game is in.
        RegisterZimbalScenes(*m_engine, ZimbalSceneOptions{m_devMenu});
        StartZimbal(*m_engine);
        for (int i = 0; i < 600 && m_engine->activeScene().name() != ZIMBAL_SCENE_NAME; ++i)
            m_engine->StepFrame(1.0 / 60.0);
        if (m_engine->activeScene().name() != ZIMBAL_SCENE_NAME) ADD_FAILURE() << "the game's scene never came in";
    }
    void Queue(zb::PointerEventKind kind, zb::Vector2 ui) { m_engine->input().Queue({kind, ToScreen(ui)}); }

    uint64_t m_seed;
    bool m_devMenu;
    std::function<void(zb::Engine&)> m_services;
    std::filesystem::path m_dataDir;
    std::unique_ptr<zb::Engine> m_engine;
};
