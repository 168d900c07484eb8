#include "engine/core/LazyLibrary.hpp"

#include <dlfcn.h>

#include <SDL.h>

#include <cstdio>
#include <system_error>
#include <thread>

namespace zb {

void LazyLibrary::Open()
{
    std::call_once(m_once, [this] {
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

void LazyLibrary::PreloadInBackground(std::vector<LazyLibrary*> libraries)
{
    try {
        // Detached: each library is opened once, whichever thread gets there first, and the
        // other waits. The libraries outlive the thread (they are never destroyed).
        std::thread([libraries = std::move(libraries)] {
            for (LazyLibrary* library : libraries) library->Open();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: each library opens when it is first called.
    }
}

}  // namespace zb
