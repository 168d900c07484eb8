#include "engine/platform/Vibration.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/em_asm.h>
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
    // Asked of the page only where there is one that offers it: emscripten_vibrate reads
    // `navigator` unguarded, which a program run under node (the web build's tests) does not have.
    EM_ASM(
        {
            if (typeof navigator != 'undefined' && navigator.vibrate) navigator.vibrate($0);
        },
        ms);
#endif
}

int Vibration::pulses() { return State().pulses; }

int Vibration::lastMilliseconds() { return State().last; }

}  // namespace zb
