#pragma once
// Runs the game as the launch options ask: in a window or headless, for a number of frames or
// until the player closes it, played by the player program or by a person.
#include <iosfwd>

#include "app/LaunchOptions.hpp"

// Returns the process exit code. Lines of the player program go to out, problems to err.
int RunZimbal(const LaunchOptions& options, std::ostream& out, std::ostream& err);
