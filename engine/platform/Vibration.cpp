#include "engine/platform/Vibration.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace zb {

namespace {
struct Asked {
    int pulses = 0;
    int last = 0;
};
Asked& State()
{
    static Asked asked;
    return asked;
}
const bool g_resetsWithEngine = (Engine::OnNewEngine([] { State() = Asked{}; }), true);
}  // namespace

void Vibration::Pulse(int milliseconds)
{
    const int ms = std::clamp(milliseconds, 1, 1000);
    ++State().pulses;
    State().last = ms;
#ifdef __EMSCRIPTEN__
    emscripten_vibrate(ms);  // a browser without the API ignores it
#endif
}

int Vibration::pulses() { return State().pulses; }

int Vibration::lastMilliseconds() { return State().last; }

}  // namespace zb
