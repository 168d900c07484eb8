#pragma once
// Routines that span frames, on C++20 coroutines:
//
//   zb::Routine FireVolley() {
//       for (int i = 0; i < count; ++i) { Fire(i); co_await zb::WaitForSeconds{0.1f}; }
//   }
//   StartCoroutine(FireVolley());
//
// WaitForSeconds counts scaled game time (it never ends while the time scale is 0);
// NextFrame resumes in the next frame's coroutine phase; co_await on another Routine waits
// until that one has finished (it runs as its own routine with the same owner).
#if __has_include(<coroutine>)
#include <coroutine>
#else
// emscripten's libc++ (LLVM 14) has the coroutine library only under its experimental name.
#include <experimental/coroutine>
#endif
#include <exception>
#include <utility>

namespace zb {

namespace coro {
#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif
}  // namespace coro

struct WaitForSeconds {
    float seconds;
};
struct NextFrame {};

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    enum class WaitKind { None, Seconds, Frame, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAtTime = 0;         // scaled game clock, for Seconds
        long long resumeAfterFrame = 0;  // frame count, for Frame
        Handle child;                    // for Child: finished when child.done()

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        coro::suspend_always await_transform(WaitForSeconds w);
        coro::suspend_always await_transform(NextFrame);
        coro::suspend_always await_transform(Routine&& child);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    explicit Routine(Handle h) : m_handle(h) {}
    void Reset()
    {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

}  // namespace zb
