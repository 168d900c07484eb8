#pragma once
// The GL libraries SDL's accelerated renderer opens on an X display: GLVND's libGL, Mesa's GLX
// vendor and Mesa's DRI driver, which brings LLVM and a dozen more (some 20-30 ms of loading
// before the renderer can start). Handed to LazyLibrary::PreloadInBackground, they are opened
// while SDL connects to the display and opens the window, and SDL then finds them loaded. The
// driver's file is the one this build found (all Mesa's DRI drivers are one file under several
// names, so the software one stands for them all); a machine without it opens nothing more.
#include <vector>

#include "engine/core/LazyLibrary.hpp"

namespace zb {

class GraphicsDriver {
public:
    static std::vector<LazyLibrary*> Libraries();
};

}  // namespace zb
