#include "src/devtools/QVChitMenu.hpp"

#include "engine/core/Engine.hpp"

std::string QVChitMenu::m_lastLog;

namespace {
// Tests run many engines in one process; each run starts with an empty status line.
const bool g_resetsWithEngine = (zb::Engine::OnNewEngine([] { QVChitMenu::m_lastLog.clear(); }), true);
}  // namespace
