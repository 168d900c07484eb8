#pragma once
// The events of the framework's event bus. MAX is their count, not an event.
#include <cstdint>
#include <string_view>

enum class QVEVENT : int32_t {
    HERO_ENTERS_GATE = 0,
    HERO_ENTERS_MAP = 1,
    SET_DAMAGE = 2,
    SET_EXP = 3,
    SHOW_EFF_LVUP = 4,
    EDITOR_CHANGE_WINCOLOR = 5,
    EDITOR_CHANGE_VALUE = 6,
    MAX = 7,
};

// The member name; "" for a value that is not an event.
constexpr std::string_view QVEventName(QVEVENT e)
{
    switch (e) {
        case QVEVENT::HERO_ENTERS_GATE:
            return "HERO_ENTERS_GATE";
        case QVEVENT::HERO_ENTERS_MAP:
            return "HERO_ENTERS_MAP";
        case QVEVENT::SET_DAMAGE:
            return "SET_DAMAGE";
        case QVEVENT::SET_EXP:
            return "SET_EXP";
        case QVEVENT::SHOW_EFF_LVUP:
            return "SHOW_EFF_LVUP";
        case QVEVENT::EDITOR_CHANGE_WINCOLOR:
            return "EDITOR_CHANGE_WINCOLOR";
        case QVEVENT::EDITOR_CHANGE_VALUE:
            return "EDITOR_CHANGE_VALUE";
        case QVEVENT::MAX:
            break;
    }
    return "";
}
