#include "engine/platform/WebTextField.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(void, zimbal_field_open, (const char* text, int maxChars), {
    if (Module.zimbalNameField) Module.zimbalNameField.open(UTF8ToString(text), maxChars);
});
EM_JS(void, zimbal_field_close, (), {
    if (Module.zimbalNameField) Module.zimbalNameField.close();
});
// The bytes (with the ending nul) of "K" (kept), "C" (cancelled) or "L" (left) and the value,
// held until copied out; -1 when there is nothing new.
EM_JS(int, zimbal_field_taken_size, (), {
    const done = Module.zimbalNameField ? Module.zimbalNameField.take() : null;
    if (!done) return -1;
    Module.zimbalNameFieldTaken = done.end + done.value;
    return lengthBytesUTF8(Module.zimbalNameFieldTaken) + 1;
});
EM_JS(void, zimbal_field_copy_taken, (char* out, int size), {
    stringToUTF8(Module.zimbalNameFieldTaken || "", out, size);
    Module.zimbalNameFieldTaken = null;
});
// clang-format on

namespace zb::WebTextField {

void Open(const std::string& text, int maxChars) { zimbal_field_open(text.c_str(), maxChars); }

void Close() { zimbal_field_close(); }

std::optional<Result> Take()
{
    const int size = zimbal_field_taken_size();
    if (size < 2) return std::nullopt;
    std::string raw(static_cast<size_t>(size), '\0');
    zimbal_field_copy_taken(raw.data(), size);
    raw.resize(static_cast<size_t>(size) - 1);
    const TextEntry::Ending ending = raw[0] == 'K'   ? TextEntry::Ending::KEPT
                                     : raw[0] == 'C' ? TextEntry::Ending::CANCELLED
                                                     : TextEntry::Ending::NONE;
    return Result{raw.substr(1), ending};
}

}  // namespace zb::WebTextField
#endif
