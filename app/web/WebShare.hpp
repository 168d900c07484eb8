#pragma once
// The browser's share sheet for the game's shares: the text through the Web Share API where the
// browser has it, else onto the clipboard; a screenshot through the Web Share API with the file
// where the browser can share files, else downloaded.
#include <string>

namespace zb {
struct SharedIntent;
}

class WebShare {
public:
    // What was done, in words for the player ("" when the share sheet shows itself).
    static std::string Share(const zb::SharedIntent& share);
};
