// Libraries opened when first called: what a call gets from a library that opens, one that lacks
// the function, and one that is not there (the error a player's log line would show).
#ifndef __EMSCRIPTEN__
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>

#include "engine/core/LazyLibrary.hpp"

namespace {

TEST(LazyLibrary, FindsFunctionsOrSaysWhyNot)
{
    struct Case {
        const char* soname;
        const char* function;
        bool found;
        std::string error;  // part of SDL's error after a failed lookup
    };
    const Case cases[] = {
        {"libm.so.6", "cos", true, ""},
        {"libm.so.6", "zimbal_no_such_function", false, "libm.so.6 has no function zimbal_no_such_function"},
        {"libzimbal-not-installed.so.0", "cos", false, "libzimbal-not-installed.so.0 cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.soname) + " " + c.function);
        zb::LazyLibrary library(c.soname);
        SDL_ClearError();
        void* symbol = library.Symbol(c.function);
        EXPECT_EQ(symbol != nullptr, c.found);
        if (!c.found) {
            EXPECT_NE(std::string(SDL_GetError()).find(c.error), std::string::npos) << SDL_GetError();
        }
        // Asked again, the same answer: the library is opened (or found missing) once.
        EXPECT_EQ(library.Symbol(c.function), symbol);
    }
}

TEST(LazyLibrary, PreloadedLibraryServesTheCallsAfterIt)
{
    static zb::LazyLibrary library("libm.so.6");  // outlives the preloading thread
    zb::LazyLibrary::PreloadInBackground({&library});
    const auto cosine = library.Function<double (*)(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.5), std::cos(0.5));
    EXPECT_TRUE(library.opened());
}

}  // namespace
#endif
