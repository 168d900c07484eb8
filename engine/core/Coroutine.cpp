#include "engine/core/Coroutine.hpp"

#include "engine/core/Time.hpp"

namespace zb {

coro::suspend_always Routine::promise_type::await_transform(WaitForSeconds w)
{
    wait = WaitKind::Seconds;
    resumeAtTime = Time::timeAsDouble() + static_cast<double>(w.seconds);
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(NextFrame)
{
    wait = WaitKind::Frame;
    resumeAfterFrame = Time::frameCount();
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(Routine&& routine)
{
    // The child runs at once up to its first wait, then is stepped with its parent.
    wait = WaitKind::Child;
    child = routine.Release();
    if (child) child.resume();
    return {};
}

}  // namespace zb
