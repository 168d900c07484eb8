#include "engine/platform/DataFolderSync.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace zb {

void DataFolderSync::Request()
{
#ifdef __EMSCRIPTEN__
    // Programs run by node have the host's files and no page: nothing to copy.
    EM_ASM({
        if (Module.zimbalSyncData) Module.zimbalSyncData();
    });
#endif
}

}  // namespace zb
