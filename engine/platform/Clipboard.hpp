#pragma once
// The system clipboard. Without a window (headless runs, tests) the text is kept in the process,
// so what was copied can still be read back.
#include <string>

namespace zb {

class Clipboard {
public:
    // False when the system refused the text (it is still kept for text()).
    static bool SetText(std::string text);
    static std::string text();
};

}  // namespace zb
