#include "engine/core/LazyLibrary.hpp"

#include <dlfcn.h>

#include <SDL.h>

#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/StartupMarks.hpp"

namespace zb {

void LazyLibrary::Open()
{
    std::call_once(m_once, [this] {
        if (StartupMarks::enabled()) StartupMarks::Mark(std::string("open ") + m_soname);
        // Bound at once, on the thread that opens it (the preloading one), rather than call by
        // call on the main thread later.
        m_handle = ::dlopen(m_soname, RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const char* why = ::dlerror();
            std::snprintf(m_error, sizeof m_error, "%s cannot be opened: %s", m_soname, why ? why : "unknown error");
        }
    });
}

bool LazyLibrary::opened()
{
    Open();
    return m_handle != nullptr;
}

void* LazyLibrary::Symbol(const char* name)
{
    Open();
    if (!m_handle) {
        SDL_SetError("%s", m_error);
        return nullptr;
    }
    void* symbol = ::dlsym(m_handle, name);
    if (!symbol) SDL_SetError("%s has no function %s", m_soname, name);
    return symbol;
}

namespace {
// The preloading threads, joined when the program ends so that it never ends while one of them
// is halfway through opening a library (running its constructors).
struct PreloadThreads {
    std::mutex mutex;
    std::vector<std::thread> threads;
    ~PreloadThreads()
    {
        for (std::thread& t : threads)
            if (t.joinable()) t.join();
    }
};
PreloadThreads& Preloads()
{
    static PreloadThreads preloads;
    return preloads;
}
}  // namespace

void LazyLibrary::WaitForPreloads()
{
    PreloadThreads& preloads = Preloads();
    const std::lock_guard<std::mutex> lock(preloads.mutex);
    for (std::thread& t : preloads.threads)
        if (t.joinable()) t.join();
}

void LazyLibrary::PreloadInBackground(std::vector<LazyLibrary*> libraries)
{
    PreloadThreads& preloads = Preloads();
    const std::lock_guard<std::mutex> lock(preloads.mutex);
    try {
        preloads.threads.reserve(preloads.threads.size() + 1);  // the thread, once made, is kept
        // Each library is opened once, whichever thread gets there first; the other waits.
        preloads.threads.emplace_back([libraries = std::move(libraries)] {
            for (LazyLibrary* library : libraries) library->Open();
        });
    } catch (const std::system_error&) {
        // No thread to be had: each library opens when it is first called.
    }
}

}  // namespace zb
