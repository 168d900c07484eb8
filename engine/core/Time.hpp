#pragma once
// The engine's clocks, read through the current engine. During a fixed step deltaTime() is the
// fixed step (0.02 s); elsewhere it is the scaled frame time.
#include <cstdint>

namespace zb {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);  // 0 stops game time; negative values read as 0
    static float time();                    // scaled game clock, seconds since start
    static double timeAsDouble();
    static float unscaledTime();
    static long long frameCount();  // frames completed before this one
    static bool inFixedTimeStep();
};

// Per-engine clock state; the engine advances it, Time reads it.
struct TimeState {
    double time = 0;  // scaled
    double unscaledTime = 0;
    float deltaTime = 0;  // scaled frame time of this frame
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;  // a slower frame is clamped, so the fixed steps cannot spiral
    long long frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;  // scaled time not yet consumed by fixed steps
};

}  // namespace zb
