#pragma once
// In a browser, the game's text entry is the page's own <input> laid over the canvas (a phone
// brings up its keyboard for it, and the browser does the editing). The page's script
// (Module.zimbalNameField, app/web/name-field.js) shows it and keeps what the player did with it
// until the game takes it: Enter (a phone's Done) keeps the value, Escape cancels, and leaving
// the field (tapping the game's KEEP or CANCEL, say) hands the value over with the entry open.
#ifdef __EMSCRIPTEN__
#include <optional>
#include <string>

#include "engine/core/Input.hpp"

namespace zb::WebTextField {

struct Result {
    std::string value;
    TextEntry::Ending ending = TextEntry::Ending::NONE;
};

void Open(const std::string& text, int maxChars);
void Close();
// What the player did with the field since the last call, once each; nothing while they type.
std::optional<Result> Take();

}  // namespace zb::WebTextField
#endif
