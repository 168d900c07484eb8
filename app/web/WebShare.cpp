#include "app/web/WebShare.hpp"

#include <emscripten.h>

#include "engine/core/Log.hpp"
#include "engine/services/DesktopAndroidBridge.hpp"

std::string WebShare::Share(const zb::SharedIntent& share)
{
    const std::string& title = share.subject.empty() ? share.title : share.subject;
    zb::Log::Info("Share: '" + title + "' (" + share.type + ")");
    // The page's script does the sharing (zimbal-pre.js). It runs in the frame after the player's
    // tap, well within the few seconds of user activation that the share sheet and the clipboard
    // ask for.
    const int started = EM_ASM_INT(
        { return Module.zimbalShare(UTF8ToString($0), UTF8ToString($1), UTF8ToString($2), UTF8ToString($3)); },
        title.c_str(), share.text.c_str(), share.streamPath.c_str(), share.type.c_str());
    switch (started) {
        case 0:
            return "";  // the browser's share sheet shows itself
        case 1:
            return "Copied to the clipboard";
        case 2:
            return "Screenshot downloaded";
        default:
            return "This browser cannot share";
    }
}
