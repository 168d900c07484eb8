#pragma once
// A shared library opened when it is first called, instead of by the dynamic loader before main:
// SDL's image, font and mixer libraries pull in some 30 more (codecs, harfbuzz, fluidsynth, jack)
// that the first picture on screen does not need. The game is not linked against them; the files
// that name a LazyLibrary define the functions the engine calls with the signatures their headers
// declare (ZB_LAZY_FUNCTION), each passing the call on to the library's own function. A window
// run opens them on a thread while the window opens (PreloadInBackground); a call made before
// that has finished waits for it.
//
// When the library cannot be opened or lacks a function, SDL's error says so and the function
// returns its failure value (a null picture, -1, no font), which the callers already handle.
#include <mutex>
#include <vector>

namespace zb {

class LazyLibrary {
public:
    // soname: the name the dynamic loader finds it by ("libSDL2_ttf-2.0.so.0"). Kept as given.
    explicit LazyLibrary(const char* soname) : m_soname(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The library's own function `name`, or null with SDL's error set. Opens the library first
    // (once; another thread's opening is waited for).
    void* Symbol(const char* name);
    template <class F>
    F Function(const char* name)
    {
        return reinterpret_cast<F>(Symbol(name));
    }

    bool opened();  // opens it if need be; false when it cannot be opened
    const char* soname() const { return m_soname; }

    // Opens the libraries one after another on a thread of its own. Returns at once; the program
    // waits for the thread when it ends. The libraries must outlive it (never be destroyed).
    static void PreloadInBackground(std::vector<LazyLibrary*> libraries);
    // Waits for the preloading threads to finish. Call it before the program ends: a library
    // still being opened while exit runs the destructors (its own newly registered ones
    // included) reads what they freed. A run that stops early (no display) ends within
    // milliseconds of starting one.
    static void WaitForPreloads();

private:
    void Open();
    const char* m_soname;
    std::once_flag m_once;
    void* m_handle = nullptr;
    char m_error[256] = {};
};

}  // namespace zb

// Defines the C function NAME, declared by the library's header, as a call of the library's own
// NAME; FAILED is what it returns when that cannot be reached. PARAMS and ARGS are the
// parenthesised parameter list and argument list.
#define ZB_LAZY_FUNCTION(LIBRARY, RETURN, NAME, PARAMS, ARGS, FAILED)                                                  \
    extern "C" RETURN NAME PARAMS                                                                                      \
    {                                                                                                                  \
        static const auto real = (LIBRARY).Function<decltype(&(NAME))>(#NAME);                                         \
        if (!real) return FAILED;                                                                                      \
        return real ARGS;                                                                                              \
    }

// The same for a function that returns nothing: without the library the call does nothing.
#define ZB_LAZY_VOID_FUNCTION(LIBRARY, NAME, PARAMS, ARGS)                                                             \
    extern "C" void NAME PARAMS                                                                                        \
    {                                                                                                                  \
        static const auto real = (LIBRARY).Function<decltype(&(NAME))>(#NAME);                                         \
        if (real) real ARGS;                                                                                           \
    }

// The same for a function that takes a stream (SDL_RWops) to free when FREES is set: without the
// library the stream is freed all the same, as the library would have, and FAILED returned.
#define ZB_LAZY_STREAM_FUNCTION(LIBRARY, RETURN, NAME, PARAMS, ARGS, STREAM, FREES, FAILED)                            \
    extern "C" RETURN NAME PARAMS                                                                                      \
    {                                                                                                                  \
        static const auto real = (LIBRARY).Function<decltype(&(NAME))>(#NAME);                                         \
        if (real) return real ARGS;                                                                                    \
        if ((STREAM) && (FREES)) SDL_RWclose(STREAM);                                                                  \
        return FAILED;                                                                                                 \
    }

// Defines CLASS::Get(), the one LazyLibrary of SONAME. Never destroyed: the preloading thread may
// still be opening it when the program ends.
#define ZB_LAZY_LIBRARY(CLASS, SONAME)                                                                                 \
    zb::LazyLibrary& CLASS::Get()                                                                                      \
    {                                                                                                                  \
        static auto* library = new zb::LazyLibrary(SONAME);                                                            \
        return *library;                                                                                               \
    }
