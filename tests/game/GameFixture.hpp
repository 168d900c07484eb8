/*
 * Each test gets an engine of its own with a fixed seed and an empty data folder, so neither a
 * save nor a random draw carries over from the test before. SetUp builds the objects inside
 * BuildIntoActiveScene and steps one frame; from then until TearDown the accessors reach the
 * managers through their static Instance() calls. Engine time moves only when a test calls Frames.
 */
#pragma once
// The play screen alone in a headless engine: UI root and camera, the data managers, and the
// authored play screen, as the full scene would have them (without the other panels).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/UIRoot.hpp"
#include "scene/SceneContext.hpp"
#include "scene/ZimbalScene.hpp"
#include "src/data/SaveData.hpp"
#include "src/data/TableManager.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/BlockManager.hpp"
#include "src/game/InGame.hpp"
#include "src/sound/SoundPlayer.hpp"
#include "ProcessTag.hpp"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int serial = 0;
        // serial grows with each test in the process, so two tests of one run never share a
        // folder.
        m_dataDir =
            std::filesystem::temp_directory_path() / ("zimbal_game_" + ProcessTag() + "_" + std::to_string(serial++));
        // A folder of the same name left by an earlier run would otherwise bring its save into
        // this test.
        std::filesystem::remove_all(m_dataDir);
        zb::Log::SetEnabled(false);
        zb::EngineConfig config;
        config.headless = true;
        config.dataDir = m_dataDir.string();
        config.seed = 7;
        m_engine = std::make_unique<zb::Engine>(config);
        m_engine->SetLayerName(UI_LAYER, "UI");
        m_engine->SetLayerName(BALL_LAYER, "ball");
        m_engine->BuildIntoActiveScene([] {
            SceneContext ctx;
            ctx.uiRoot = zb::GameObject::Create("UI Root");
            ctx.uiRoot->AddComponent<zb::UIRoot>();
            ctx.uiCamera = zb::GameObject::Create("Camera", ctx.uiRoot)->AddComponent<zb::Camera>();
            ctx.uiCamera->cullingMask = ~0;
            ctx.managers = zb::GameObject::Create("Managers");
            ctx.managers->AddComponent<SaveData>();
            ctx.managers->AddComponent<TableManager>();
            ctx.managers->AddComponent<SoundPlayer>();
            const char* names[6] = {"Title", "Game", "GameEnd", "BallChange", "Gacha", "BGChange"};
            // The panels are bare objects under the UI root and must be in ctx before
            // BuildPlayScreen receives it. Their names are part of the paths tests search by, such
            // as "UI Root/Game/Field/BombPool".
            for (int i = 0; i < 6; ++i)
                ctx.panels[static_cast<size_t>(i)] = zb::GameObject::Create(names[i], ctx.uiRoot);
            BuildPlayScreen(ctx);
        });
        Frames(1);
    }
    void TearDown() override
    {
        // The engine goes before its folder, so nothing it does while shutting down can write
        // there after the removal.
        m_engine.reset();
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(m_dataDir, ignored);
        zb::Log::SetEnabled(true);
    }

    // Steps n frames of 1/60 s each: Frames(70) is about 1.17 s and Frames(15) is 0.25 s, before
    // any time scale.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) m_engine->StepFrame(1.0 / 60.0);
    }
    zb::Engine& engine() { return *m_engine; }
    InGame& game() { return *InGame::Instance(); }
    BlockManager& blocks() { return *BlockManager::Instance(); }
    BallManager& balls() { return *BallManager::Instance(); }
    SaveData& save() { return *SaveData::Instance(); }

    std::filesystem::path m_dataDir;
    std::unique_ptr<zb::Engine> m_engine;
};
