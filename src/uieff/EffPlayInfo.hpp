#pragma once
// One stored action of an effect script: its code (UIEffEditorPlayer::UI_EFF_ACTION), nine
// numbers and two texts whose meaning depends on the code, and the easing curve of the
// curve-driven move. A curve without keyframes is the fresh value; no curve at all (the file
// marked it nil) makes the curve-driven move skip itself.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/anim/AnimationCurve.hpp"

class EffPlayInfo {
public:
    int32_t action = 0;
    float f_value1 = 0, f_value2 = 0, f_value3 = 0, f_value4 = 0, f_value5 = 0, f_value6 = 0, f_value7 = 0,
          f_value8 = 0, f_value9 = 0;
    std::string funtion_name;
    std::string funtion_name2;
    std::shared_ptr<zb::AnimationCurve> curve = std::make_shared<zb::AnimationCurve>();

    // Every field equal to this one's; the curve is shared, not copied.
    EffPlayInfo Clone() const { return *this; }

    // f_value1 .. f_value9 by number (1 to 9).
    float& Value(int n);
    float Value(int n) const { return const_cast<EffPlayInfo*>(this)->Value(n); }
};
