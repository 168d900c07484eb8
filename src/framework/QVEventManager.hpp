#pragma once
// A small publish-and-subscribe hub: handlers registered per event are called at once, in
// registration order, on the caller's thread when the event is raised.
//
// An event value outside HERO_ENTERS_GATE..EDITOR_CHANGE_VALUE (MAX included) is refused with an
// error log line before any list changes; the operation then answers false.
#include <any>
#include <optional>
#include <vector>

#include "src/framework/OnEventCall.hpp"
#include "src/framework/QVEVENT.hpp"
#include "src/framework/Singleton.hpp"

class QVEventManager : public Singleton<QVEventManager> {
    ZB_COMPONENT(QVEventManager)
public:
    const zb::OperationTable& Operations() const override;
    // One handler list per event, made on first use; absent until then.
    std::optional<std::vector<std::vector<OnEventCall>>> m_eventList;

    // Drops every registration: seven new empty lists.
    void InitMake();
    // Appends; the same handler may stand several times.
    bool AddEvent(QVEVENT eventType, const OnEventCall& eventCall);
    // Removes every registration equal to eventCall, keeping the others' order.
    bool RemoveEvent(QVEVENT eventType, const OnEventCall& eventCall);
    // Calls the handlers registered when the call starts, in order. Handlers added meanwhile wait
    // for the next call; a handler removed meanwhile by an earlier one is not called.
    bool CallEvent(QVEVENT eventType, const std::any& param1 = {}, const std::any& param2 = {});
    void Clear();
    // One log line per event: "SET_DAMAGE=>2".
    void Print();

    // Handlers registered for an event (0 for a value that is not one).
    size_t Count(QVEVENT eventType);

private:
    std::vector<std::vector<OnEventCall>>& Table();
    static bool InRange(QVEVENT eventType, const char* operation);
};
