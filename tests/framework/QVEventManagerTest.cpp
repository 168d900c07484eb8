// The event bus: order, duplicates, removal, out-of-range events and handlers that change the
// lists while an event is being raised.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "src/framework/QVEventManager.hpp"

namespace {

std::vector<std::string> g_calls;

struct Listener {
    std::string name;
    QVEventManager* bus = nullptr;
    void OnEvent(QVEVENT e, const std::any& a, const std::any&)
    {
        g_calls.push_back(name + ":" + std::to_string(static_cast<int>(e)) +
                          (a.has_value() ? ":" + std::to_string(std::any_cast<int>(a)) : ""));
    }
    // Removes itself and the next listener's registration while the event runs.
    Listener* next = nullptr;
    void RemoveSelfAndNext(QVEVENT e, const std::any& a, const std::any& b)
    {
        OnEvent(e, a, b);
        bus->RemoveEvent(e, OnEventCall(this, &Listener::RemoveSelfAndNext));
        if (next) bus->RemoveEvent(e, OnEventCall(next, &Listener::OnEvent));
    }
    // Gives its place to the next listener while the event runs.
    void SwapForNext(QVEVENT e, const std::any& a, const std::any& b)
    {
        OnEvent(e, a, b);
        bus->RemoveEvent(e, OnEventCall(this, &Listener::SwapForNext));
        bus->AddEvent(e, OnEventCall(next, &Listener::OnEvent));
    }
    void AddAnother(QVEVENT e, const std::any& a, const std::any& b)
    {
        OnEvent(e, a, b);
        bus->AddEvent(e, OnEventCall(this, &Listener::OnEvent));
    }
    void RemakeTable(QVEVENT e, const std::any& a, const std::any& b)
    {
        OnEvent(e, a, b);
        bus->InitMake();
    }
};

void FreeHandler(QVEVENT, const std::any&, const std::any&) { g_calls.push_back("free"); }

class QVEventManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        bus = QVEventManager::Instance();
        zb::Log::SetSink([this](zb::LogLevel level, std::string_view line) {
            log.push_back({level, std::string(line)});
        });
    }
    void TearDown() override { zb::Log::SetSink({}); }
    zb::Engine engine;
    QVEventManager* bus = nullptr;
    std::vector<std::pair<zb::LogLevel, std::string>> log;
};

}  // namespace

TEST_F(QVEventManagerTest, HandlersRunInOrderAndDuplicatesRunTwice)
{
    Listener a{"a"}, b{"b"};
    bus->AddEvent(QVEVENT::SET_DAMAGE, OnEventCall(&a, &Listener::OnEvent));
    bus->AddEvent(QVEVENT::SET_DAMAGE, OnEventCall(&b, &Listener::OnEvent));
    bus->AddEvent(QVEVENT::SET_DAMAGE, OnEventCall(&a, &Listener::OnEvent));
    bus->AddEvent(QVEVENT::SET_EXP, OnEventCall(&FreeHandler));
    EXPECT_TRUE(bus->CallEvent(QVEVENT::SET_DAMAGE, 5));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:2:5", "b:2:5", "a:2:5"}));

    // One removal takes both registrations of a, and only of that receiver.
    g_calls.clear();
    bus->RemoveEvent(QVEVENT::SET_DAMAGE, OnEventCall(&a, &Listener::OnEvent));
    bus->CallEvent(QVEVENT::SET_DAMAGE);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:2"}));

    // Removing what is not registered, and raising an event nobody hears, change nothing.
    g_calls.clear();
    bus->RemoveEvent(QVEVENT::SET_DAMAGE, OnEventCall(&a, &Listener::OnEvent));
    bus->RemoveEvent(QVEVENT::SET_DAMAGE, OnEventCall(&FreeHandler));
    bus->CallEvent(QVEVENT::HERO_ENTERS_MAP);
    bus->CallEvent(QVEVENT::SET_EXP);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"free"}));
    EXPECT_EQ(bus->Count(QVEVENT::SET_DAMAGE), 1u);
}

TEST_F(QVEventManagerTest, OutOfRangeEventsAreRefusedBeforeAnyChange)
{
    Listener a{"a"};
    bus->AddEvent(QVEVENT::EDITOR_CHANGE_VALUE, OnEventCall(&a, &Listener::OnEvent));
    for (QVEVENT bad : {QVEVENT::MAX, static_cast<QVEVENT>(-1), static_cast<QVEVENT>(100)}) {
        log.clear();
        EXPECT_FALSE(bus->AddEvent(bad, OnEventCall(&a, &Listener::OnEvent)));
        EXPECT_FALSE(bus->RemoveEvent(bad, OnEventCall(&a, &Listener::OnEvent)));
        EXPECT_FALSE(bus->CallEvent(bad));
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[0].first, zb::LogLevel::Error);
        EXPECT_NE(log[0].second.find("out of range"), std::string::npos);
    }
    EXPECT_TRUE(g_calls.empty());
    for (int e = 0; e < 7; ++e) EXPECT_EQ(bus->Count(static_cast<QVEVENT>(e)), e == 6 ? 1u : 0u);
}

TEST_F(QVEventManagerTest, HandlersChangingTheListDuringACall)
{
    Listener remover{"r"}, victim{"v"}, last{"l"};
    remover.bus = bus;
    remover.next = &victim;
    bus->AddEvent(QVEVENT::SET_EXP, OnEventCall(&remover, &Listener::RemoveSelfAndNext));
    bus->AddEvent(QVEVENT::SET_EXP, OnEventCall(&victim, &Listener::OnEvent));
    bus->AddEvent(QVEVENT::SET_EXP, OnEventCall(&last, &Listener::OnEvent));
    bus->CallEvent(QVEVENT::SET_EXP);
    // The removed one is skipped; the one still registered from the start is still called.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:3", "l:3"}));
    EXPECT_EQ(bus->Count(QVEVENT::SET_EXP), 1u);

    // A handler that removes itself and adds another: the list is as long as at the start, but
    // the newcomer waits for the next call and the one behind the remover is not skipped.
    g_calls.clear();
    Listener swapper{"s"}, newcomer{"n"};
    swapper.bus = bus;
    swapper.next = &newcomer;
    bus->Clear();
    bus->AddEvent(QVEVENT::SET_EXP, OnEventCall(&swapper, &Listener::SwapForNext));
    bus->AddEvent(QVEVENT::SET_EXP, OnEventCall(&last, &Listener::OnEvent));
    bus->CallEvent(QVEVENT::SET_EXP);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"s:3", "l:3"}));
    g_calls.clear();
    bus->CallEvent(QVEVENT::SET_EXP);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"l:3", "n:3"}));

    g_calls.clear();
    Listener adder{"add"};
    adder.bus = bus;
    bus->Clear();
    bus->AddEvent(QVEVENT::SET_EXP, OnEventCall(&adder, &Listener::AddAnother));
    bus->CallEvent(QVEVENT::SET_EXP);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"add:3"}));  // the added one waits for the next call
    EXPECT_EQ(bus->Count(QVEVENT::SET_EXP), 2u);

    g_calls.clear();
    Listener remaker{"m"};
    remaker.bus = bus;
    bus->Clear();
    bus->AddEvent(QVEVENT::SET_EXP, OnEventCall(&remaker, &Listener::RemakeTable));
    bus->AddEvent(QVEVENT::SET_EXP, OnEventCall(&last, &Listener::OnEvent));
    bus->CallEvent(QVEVENT::SET_EXP);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"m:3"}));
}

TEST_F(QVEventManagerTest, PrintListsEveryEventWithItsCount)
{
    Listener a{"a"};
    bus->AddEvent(QVEVENT::SET_DAMAGE, OnEventCall(&a, &Listener::OnEvent));
    bus->AddEvent(QVEVENT::SET_DAMAGE, OnEventCall(&FreeHandler));
    bus->Print();
    std::vector<std::string> lines;
    for (const auto& [level, line] : log) lines.push_back(line);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"HERO_ENTERS_GATE=>0", "HERO_ENTERS_MAP=>0", "SET_DAMAGE=>2", "SET_EXP=>0",
                                        "SHOW_EFF_LVUP=>0", "EDITOR_CHANGE_WINCOLOR=>0", "EDITOR_CHANGE_VALUE=>0"}));
    bus->Clear();
    EXPECT_EQ(bus->Count(QVEVENT::SET_DAMAGE), 0u);
}
