/*
 * Turns actions written in a test into a named sequence, starts it through the player manager and
 * advances it frame by frame. Act fills one action, Entry ties a list of them to an object path,
 * and Sequence puts the entries into the save data, where the manager looks them up by name. The
 * manager and the save data are shared and outlive a test, so the fixture empties both before and
 * after it. Log lines are collected for the tests to compare.
 */
#pragma once
// A headless engine with an empty effect player, sequences written in code, and steps of one
// 1/60 s frame followed by one step of the player (what the application root does every frame).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "src/uieff/UIEffAllSaveData.hpp"
#include "src/uieff/UIEffEditorPlayer.hpp"
#include "src/uieff/UIEffPlayerManager.hpp"

using Code = UIEffEditorPlayer::UI_EFF_ACTION;

// Values are numbered from 1 in the action: values[0] becomes Value(1). Entries past the ninth are
// ignored, and those not given keep the defaults of EffPlayInfo.
inline EffPlayInfo Act(int code, std::vector<float> values = {}, std::string s1 = "", std::string s2 = "")
{
    EffPlayInfo a;
    a.action = code;
    for (size_t i = 0; i < values.size() && i < 9; ++i) a.Value(static_cast<int>(i) + 1) = values[i];
    a.funtion_name = std::move(s1);
    a.funtion_name2 = std::move(s2);
    return a;
}

inline EffListData Entry(std::string path, std::vector<EffPlayInfo> actions, int type = 0)
{
    EffListData e;
    e.obj_path = std::move(path);
    e.action_list = std::move(actions);
    e.objType = type;
    return e;
}

class EffectFixture : public ::testing::Test {
protected:
    EffectFixture()
    {
        manager->Init();
        UIEffAllSaveData::Get()->Copy({});
        zb::Log::SetSink([this](zb::LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    ~EffectFixture() override
    {
        // Runs while the engine member still exists. The sink must go as well, since its lambda
        // writes to this fixture's log.
        manager->Init();
        UIEffAllSaveData::Get()->Copy({});
        zb::Log::SetSink(nullptr);
    }

    // Appends without looking for the same name, so an earlier sequence of that name stays in
    // front.
    void Sequence(const std::string& name, std::vector<EffListData> entries)
    {
        auto s = std::make_shared<UIEffSaveList>();
        s->name = name;
        s->eff_list = std::move(entries);
        auto list = UIEffAllSaveData::Get()->_Save_list;
        list.push_back(s);
        UIEffAllSaveData::Get()->Copy(list);
    }
    // Starts a new sequence of these entries.
    void Play(std::vector<EffListData> entries)
    {
        // Earlier sequences stay in the save data, so a fresh number keeps the manager from
        // finding an old one.
        const std::string name = "test" + std::to_string(m_played++);
        Sequence(name, std::move(entries));
        manager->play(name);
    }
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            // The engine goes first, so the player works with the time of the new frame.
            engine.StepFrame(1.0 / 60.0);
            manager->Compute();
        }
    }
    size_t running() const { return manager->player.size(); }

    zb::Engine engine;
    UIEffPlayerManager* manager = UIEffPlayerManager::Get();
    std::vector<std::string> log;

private:
    int m_played = 0;
};
