#pragma once
// `zimbal resave IN OUT`: loads the save file IN as the game loads it and writes it to OUT as the
// game writes it. For players and support staff checking a save file, and for format tests.
#include <iostream>
#include <ostream>
#include <string_view>

// 0 when OUT was written; 1 with one line on err naming the problem when IN cannot be read, OUT
// cannot be written, or something that is not a regular file is at OUT (a device, a pipe, a
// folder, a link); OUT is then left as it was.
int RunResaveTool(std::string_view in, std::string_view out, std::ostream& err = std::cerr);
