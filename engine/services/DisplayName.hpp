#pragma once
// The rule for a name shown on the online board, the same wherever a name is typed or taken in:
// the game refuses what the server would refuse, before anything is kept or sent.
#include <string>
#include <string_view>

namespace zb {

inline constexpr int DISPLAY_NAME_MAX_CHARS = 16;

// Valid UTF-8 (shortest forms, no surrogates), 1 to 16 characters, every one of them visible: no
// control characters, no invisible or formatting ones (zero widths, direction marks, variation
// selectors, tags, fillers, private use, noncharacters), no space other than a plain one between
// words. Returns why a name is refused ("the name is empty"), or an empty string when it is good.
std::string DisplayNameProblem(std::string_view name);

}  // namespace zb
