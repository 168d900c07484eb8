#pragma once
// `zimbal effects FILE`: reads an effect script file with the game's own reader and prints its
// tree, one line each, two spaces of indent per level:
//   sequences N
//   sequence "NAME" objects M
//     object "PATH" name "LABEL" type T actions K
//       action CODE values H1 .. H9 text "S1" "S2" curve empty|none
// H1 .. H9 are f_value1 .. f_value9 as the float's bits in eight lower-case hex digits ("nan"
// for any NaN). Texts are quoted with \\, \", \n, \r and \t escaped, everything else as UTF-8.
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>

#include "src/uieff/UIEffAllSaveData.hpp"

// 0 after printing the tree; 1 with one line on err naming the file, the line and the fault when
// the file cannot be read or does not parse.
int RunEffectsTool(std::string_view file, std::ostream& out = std::cout, std::ostream& err = std::cerr);

// The tree as the tool prints it.
std::string DescribeEffects(const UIEffAllSaveData& data);
