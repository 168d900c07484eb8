/*
 * Looks the leaderboard identifier up in the current service settings on each call.
 */
#include "src/services/GPGSIds.hpp"

#include "engine/services/DesktopServices.hpp"

const std::string& GPGSIds::leaderboard_zimbal() { return zb::ServiceSettings::Current().leaderboardId; }
