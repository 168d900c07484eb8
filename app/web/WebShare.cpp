#include "app/web/WebShare.hpp"

#include <emscripten.h>

#include "engine/core/Log.hpp"
#include "engine/services/DesktopAndroidBridge.hpp"

void WebShare::Share(const zb::SharedIntent& share)
{
    const std::string& title = share.subject.empty() ? share.title : share.subject;
    zb::Log::Info("Share: '" + title + "' (" + share.type + ")");
    // The page's script does the sharing (zimbal-pre.js). It runs in the frame after the player's
    // tap, well within the few seconds of user activation that the share sheet and the clipboard
    // ask for.
    EM_ASM({ Module.zimbalShare(UTF8ToString($0), UTF8ToString($1), UTF8ToString($2), UTF8ToString($3)); },
           title.c_str(), share.text.c_str(), share.streamPath.c_str(), share.type.c_str());
}
