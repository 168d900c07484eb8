#pragma once
// A run-time action: a copy of a stored action with the working state of one run of it, so that
// every start of a sequence begins afresh. f_dest_value1 sums the time of a wait, f_dest_value7
// the time of a curve-driven move; start and end are that move's local end points; init is set
// once an action's one-time first step has run.
#include <cstdint>

#include "engine/core/Math.hpp"
#include "src/uieff/EffPlayInfo.hpp"

class EffPlay : public EffPlayInfo {
public:
    EffPlay() = default;
    explicit EffPlay(const EffPlayInfo& stored) : EffPlayInfo(stored) {}

    float f_dest_value1 = 0, f_dest_value2 = 0, f_dest_value3 = 0, f_dest_value4 = 0, f_dest_value5 = 0,
          f_dest_value6 = 0, f_dest_value7 = 0, f_dest_value8 = 0, f_dest_value9 = 0;
    zb::Vector3 start;
    zb::Vector3 end;
    int32_t is_done = 0;
    bool init = false;
};
