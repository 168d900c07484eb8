#pragma once
// Test doubles of all three platform services in one call, with the same settings lookup the
// desktop install gives:
//
//   zb::ScriptedServices services = zb::InstallScriptedServices(engine);
//   services.ads->SetAllReady(true);
//   services.ads->SetAutoAnswer(zb::ShowResult::Finished);
//
// The pointers stay valid while the engine holds the services (until it is destroyed or another
// install replaces them).
#include "engine/services/DesktopServices.hpp"

namespace zb {

class Engine;
class ScriptedAdvertisingService;
class ScriptedGameServicesClient;
class RecordingAndroidBridge;

struct ScriptedServices {
    ScriptedAdvertisingService* ads = nullptr;
    ScriptedGameServicesClient* games = nullptr;
    RecordingAndroidBridge* bridge = nullptr;
};

ScriptedServices InstallScriptedServices(Engine& engine, const ServiceSettings& settings = ServiceSettings::Defaults());

}  // namespace zb
