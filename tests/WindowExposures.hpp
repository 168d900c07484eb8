#pragma once
// Counts the times the window system told the game's window to draw again (exposed, shown,
// restored, resized), for tests that hold a still window to presenting nothing new. Other windows
// on the same X server (window tests run side by side) uncover ours now and then, and a busy
// server may tell of the window's showing or size late; a window told any of these must be drawn
// again. SDL counts an event when it queues it, which can be late in a frame (while the loop
// rests, or while the frame presents), and the next frame handles it: so an event counted in a
// frame or the one before excuses that frame's new picture.
#include <SDL.h>

class WindowExposures {
public:
    WindowExposures() { SDL_AddEventWatch(&WindowExposures::Count, this); }
    ~WindowExposures() { SDL_DelEventWatch(&WindowExposures::Count, this); }
    WindowExposures(const WindowExposures&) = delete;
    WindowExposures& operator=(const WindowExposures&) = delete;

    // Call once after every frame: whether that frame, or the one before, was told to draw again.
    bool ExcusesThisFrame()
    {
        const bool excused = m_count != m_seenBefore;
        m_seenBefore = m_seen;
        m_seen = m_count;
        return excused;
    }

private:
    static int Count(void* self, SDL_Event* e)
    {
        if (e->type == SDL_WINDOWEVENT &&
            (e->window.event == SDL_WINDOWEVENT_EXPOSED || e->window.event == SDL_WINDOWEVENT_SHOWN ||
             e->window.event == SDL_WINDOWEVENT_RESTORED || e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            ++static_cast<WindowExposures*>(self)->m_count;
        return 1;
    }
    int m_count = 0, m_seen = 0, m_seenBefore = 0;
};
