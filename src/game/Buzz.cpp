#include "src/game/Buzz.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Vibration.hpp"
#include "src/data/GameSettings.hpp"

namespace {
double g_lastBreak = -1e9;
const bool g_resetsWithEngine = (zb::Engine::OnNewEngine([] { g_lastBreak = -1e9; }), true);

bool On()
{
    const GameSettings* settings = GameSettings::Instance();
    return settings && settings->m_vibration;
}
}  // namespace

void Buzz::Break()
{
    const double now = static_cast<double>(zb::Time::unscaledTime());
    if (!On() || now - g_lastBreak < BREAK_GAP) return;
    g_lastBreak = now;
    zb::Vibration::Pulse(BREAK_MS);
}

void Buzz::GameOver()
{
    if (On()) zb::Vibration::Pulse(GAME_OVER_MS);
}
