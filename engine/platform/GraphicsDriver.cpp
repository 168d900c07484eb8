#include "engine/platform/GraphicsDriver.hpp"

#ifndef ZIMBAL_MESA_DRI_DRIVER
#define ZIMBAL_MESA_DRI_DRIVER ""
#endif

namespace zb {

std::vector<LazyLibrary*> GraphicsDriver::Libraries()
{
    // Never destroyed: the preloading thread may still be opening them when the game ends.
    static LazyLibrary* gl = new LazyLibrary("libGL.so.1");
    static LazyLibrary* glx = new LazyLibrary("libGLX_mesa.so.0");
    static LazyLibrary* dri = new LazyLibrary(ZIMBAL_MESA_DRI_DRIVER);
    std::vector<LazyLibrary*> libraries{gl, glx};
    if (*ZIMBAL_MESA_DRI_DRIVER) libraries.push_back(dri);
    return libraries;
}

}  // namespace zb
