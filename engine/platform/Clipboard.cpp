/*
 * Copies go to a string in the process and, when SDL video is running, to the system clipboard,
 * which is read first.
 */
#include "engine/platform/Clipboard.hpp"

#include <SDL.h>

#include "engine/core/Log.hpp"

namespace zb {

namespace {
std::string& Kept()
{
    static std::string text;
    return text;
}
bool SystemClipboardUsable() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

bool Clipboard::SetText(std::string text)
{
    Kept() = std::move(text);
    if (!SystemClipboardUsable()) return true;
    if (SDL_SetClipboardText(Kept().c_str()) != 0) {
        Log::Warning(std::string("Clipboard: the system refused the text (") + SDL_GetError() + ")");
        return false;
    }
    return true;
}

std::string Clipboard::text()
{
    // An empty system clipboard falls through to the kept text.
    if (SystemClipboardUsable() && SDL_HasClipboardText()) {
        char* t = SDL_GetClipboardText();
        std::string out = t ? t : "";
        // SDL hands over ownership of the string, so it is freed once copied.
        SDL_free(t);
        return out;
    }
    return Kept();
}

}  // namespace zb
