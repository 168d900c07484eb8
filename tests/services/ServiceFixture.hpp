#pragma once
// A headless engine with the scripted platform services, the save data and the game's service
// managers on one managers object, and every log line kept for the checks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/RecordingAndroidBridge.hpp"
#include "engine/services/ScriptedAdvertisingService.hpp"
#include "engine/services/ScriptedGameServicesClient.hpp"
#include "engine/services/ScriptedServices.hpp"
#include "src/data/SaveData.hpp"
#include "src/screens/ScreenHooks.hpp"
#include "ProcessTag.hpp"

class ServiceFixture : public ::testing::Test {
protected:
    using Line = std::pair<zb::LogLevel, std::string>;

    void SetUp() override
    {
        static int serial = 0;
        m_dir = std::filesystem::temp_directory_path() /
                ("zimbal_services_" + ProcessTag() + "_" + std::to_string(serial++));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        zb::Log::SetSink(
            [this](zb::LogLevel level, std::string_view line) { m_log.emplace_back(level, std::string(line)); });
        zb::EngineConfig config;
        config.dataDir = m_dir.string();
        m_engine = std::make_unique<zb::Engine>(config);
        m_services = zb::InstallScriptedServices(*m_engine);
        m_managers = zb::GameObject::Create("Managers");
        m_save = m_managers->AddComponent<SaveData>();
        ScreenHooks::Install();  // as the game's scene does: advert rewards reach the game and its screens
        m_log.clear();
    }
    void TearDown() override
    {
        m_engine.reset();
        zb::Log::SetSink({});
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) m_engine->StepFrame(1.0 / 60.0);
    }
    template <class T>
    T* Add()
    {
        return m_managers->AddComponent<T>();
    }
    SaveData::UserData& User() { return m_save->save.user; }
    // The lines written since the last call, then forgotten.
    std::vector<Line> TakeLog() { return std::exchange(m_log, {}); }

    std::filesystem::path m_dir;
    std::unique_ptr<zb::Engine> m_engine;
    zb::ScriptedServices m_services;
    zb::GameObject* m_managers = nullptr;
    SaveData* m_save = nullptr;
    std::vector<Line> m_log;
};
