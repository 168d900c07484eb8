#pragma once
// The effect script file's XML form, as the phone build's XML serialiser writes it: root
// UIEffAllSaveData (namespace declarations allowed), one element per field named after it, lists
// holding one element per item named after the item's type; UTF-8 with or without a byte-order
// mark, LF or CRLF.
//
// Reading follows that serialiser: children are matched by name (the first of a name counts,
// unknown ones are skipped), an element left out keeps the field's fresh value, `obj` is never
// read, a `curve` element gives a curve without keyframes and one marked xsi:nil="true" gives no
// curve, a string marked nil reads as "". Numbers are parsed strictly (XML Schema forms,
// INF, -INF and NaN for floats): a value that is not exactly one number makes the whole file
// unreadable. A list item marked nil is left out (a missing sequence, entry or action cannot run).
#include <cstddef>
#include <string>
#include <string_view>

#include "src/uieff/UIEffAllSaveData.hpp"

class UIEffXml {
public:
    // Script files are a few hundred kilobytes at most; anything past this is refused unparsed.
    static constexpr size_t MAX_FILE_BYTES = 8 << 20;

    // Fills `data` from the file's bytes. On failure `data` is left as it was and `error` names
    // the problem and, where known, its line ("line 12: f_value3: \"1,5\" is not a float").
    static bool Read(std::string_view bytes, UIEffAllSaveData& data, std::string& error);
};
