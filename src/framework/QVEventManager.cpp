/*
 * Keeps one list of handlers per event and runs a list when its event is raised. Table is the
 * common way in: it builds the lists on first use, so adding, removing, raising and counting need
 * no set-up call. Handlers may add, remove or clear registrations while an event is being raised,
 * so CallEvent walks a copy and checks each handler against the live list before running it.
 */
#include "src/framework/QVEventManager.hpp"

#include "engine/core/OperationTable.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"

namespace {
constexpr size_t EVENT_COUNT = static_cast<size_t>(QVEVENT::MAX);
}

std::vector<std::vector<OnEventCall>>& QVEventManager::Table()
{
    if (!m_eventList) InitMake();
    return *m_eventList;
}

bool QVEventManager::InRange(QVEVENT eventType, const char* operation)
{
    const auto value = static_cast<int32_t>(eventType);
    // With seven events, 6 is the last value accepted and MAX, which is 7, is refused.
    if (value >= 0 && static_cast<size_t>(value) < EVENT_COUNT) return true;
    zb::Log::Error(std::string("[QVEventManager] ") + operation + ": event " + std::to_string(value) +
                   " is out of range (0 to " + std::to_string(EVENT_COUNT - 1) + ")");
    return false;
}

// Replacing the table destroys the old lists, so a reference obtained from Table before this call
// must not be used after it.
void QVEventManager::InitMake() { m_eventList.emplace(EVENT_COUNT); }

bool QVEventManager::AddEvent(QVEVENT eventType, const OnEventCall& eventCall)
{
    std::vector<std::vector<OnEventCall>>& table = Table();
    if (!InRange(eventType, "AddEvent")) return false;
    table[static_cast<size_t>(eventType)].push_back(eventCall);
    return true;
}

bool QVEventManager::RemoveEvent(QVEVENT eventType, const OnEventCall& eventCall)
{
    std::vector<std::vector<OnEventCall>>& table = Table();
    if (!InRange(eventType, "RemoveEvent")) return false;
    std::vector<OnEventCall>& list = table[static_cast<size_t>(eventType)];
    // Removing A from A, B, A leaves just B. When nothing matches, the list stays as it was and
    // the answer is still true.
    list.erase(std::remove(list.begin(), list.end(), eventCall), list.end());
    return true;
}

bool QVEventManager::CallEvent(QVEVENT eventType, const std::any& param1, const std::any& param2)
{
    // Called for its side effect: the table must exist before it is dereferenced below.
    Table();
    if (!InRange(eventType, "CallEvent")) return false;
    const auto e = static_cast<size_t>(eventType);
    // The handlers of this call are the ones registered now, taken as they stand: a handler added
    // by a handler (even into the place of one that removed itself) waits for the next call.
    const std::vector<OnEventCall> registered = (*m_eventList)[e];
    for (const OnEventCall& handler : registered) {
        // One removed by an earlier handler is skipped. Looked up afresh each time: a handler may
        // shorten the list or remake the whole table.
        if (!m_eventList) break;
        const std::vector<OnEventCall>& now = (*m_eventList)[e];
        // The match is by equality, not by position. If A stands twice and removes itself on its
        // first run, the second A is skipped too; if it is removed and added again before its
        // turn, it still runs.
        if (std::find(now.begin(), now.end(), handler) == now.end()) continue;
        handler(eventType, param1, param2);
    }
    // True means that the event was valid, even if no handler ran.
    return true;
}

void QVEventManager::Clear()
{
    // Empties the lists but keeps the table, unlike InitMake. When a handler calls this, the rest
    // of that CallEvent finds no match and runs nothing more.
    for (std::vector<OnEventCall>& list : Table()) list.clear();
}

void QVEventManager::Print()
{
    std::vector<std::vector<OnEventCall>>& table = Table();
    for (size_t e = 0; e < EVENT_COUNT; ++e)
        zb::Log::Info(std::string(QVEventName(static_cast<QVEVENT>(e))) + "=>" + std::to_string(table[e].size()));
}

size_t QVEventManager::Count(QVEVENT eventType)
{
    std::vector<std::vector<OnEventCall>>& table = Table();
    const auto value = static_cast<int32_t>(eventType);
    // Tested here and not through InRange, so that asking about an unknown value logs no error.
    if (value < 0 || static_cast<size_t>(value) >= EVENT_COUNT) return 0;
    return table[static_cast<size_t>(value)].size();
}

const zb::OperationTable& QVEventManager::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<QVEventManager>({
        {"InitMake", &QVEventManager::InitMake},
        {"Clear", &QVEventManager::Clear},
        {"Print", &QVEventManager::Print},
        {"Count", &QVEventManager::Count},
    });
    return table;
}
