/*
 * Registers the settings and three test doubles under the interfaces the game looks up, then hands
 * back pointers typed as the doubles so a test can script them. The engine owns the objects; the
 * returned struct only points at them.
 */
#include "engine/services/ScriptedServices.hpp"

#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/services/RecordingAndroidBridge.hpp"
#include "engine/services/ScriptedAdvertisingService.hpp"
#include "engine/services/ScriptedGameServicesClient.hpp"

namespace zb {

ScriptedServices InstallScriptedServices(Engine& engine, const ServiceSettings& settings)
{
    engine.SetService<ServiceSettings>(std::make_unique<ServiceSettings>(settings));
    ScriptedServices s;
    // SetService is keyed by the interface, so the cast restores the concrete type created in the
    // same statement.
    s.ads = static_cast<ScriptedAdvertisingService*>(
        engine.SetService<AdvertisingService>(std::make_unique<ScriptedAdvertisingService>(engine)));
    s.games = static_cast<ScriptedGameServicesClient*>(
        engine.SetService<GameServicesClient>(std::make_unique<ScriptedGameServicesClient>(engine)));
    s.bridge = static_cast<RecordingAndroidBridge*>(
        engine.SetService<AndroidBridge>(std::make_unique<RecordingAndroidBridge>()));
    return s;
}

}  // namespace zb
