/*
 * Forwards each call to the clock state of the current engine; the time scale is the one value
 * written here.
 */
#include "engine/core/Time.hpp"

#include "engine/core/Engine.hpp"

namespace zb {

static TimeState& T() { return Engine::Current().time(); }

float Time::deltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
float Time::timeScale() { return T().timeScale; }
// NaN fails the comparison too and is stored as 0.
void Time::SetTimeScale(float scale) { T().timeScale = scale > 0 ? scale : 0; }
// Past 16384 s a float moves in steps of about 0.002 s; timeAsDouble keeps the finer value.
float Time::time() { return static_cast<float>(T().time); }
double Time::timeAsDouble() { return T().time; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
long long Time::frameCount() { return T().frameCount; }
bool Time::inFixedTimeStep() { return T().inFixedStep; }

}  // namespace zb
