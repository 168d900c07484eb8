#pragma once
// In a browser, the game's text entry is the page's own <input> laid over the canvas (a phone
// brings up its keyboard for it, and the browser does the editing). The page's script
// (Module.zimbalNameField, app/web/name-field.js) shows it and keeps the value the player
// leaves it with (Enter or leaving the field keeps, Escape cancels) until the game takes it.
#ifdef __EMSCRIPTEN__
#include <optional>
#include <string>

namespace zb::WebTextField {

struct Result {
    std::string value;
    bool keep = false;
};

void Open(const std::string& text, int maxChars);
void Close();
// The value the player left the field with, once; nothing while they are still in it.
std::optional<Result> Take();

}  // namespace zb::WebTextField
#endif
