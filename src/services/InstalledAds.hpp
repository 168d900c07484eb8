#pragma once
// The advertising service the platform installed on the running engine, shared by the rewarded
// and banner managers; nothing (and an error logged) when there is none.
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/AdvertisingService.hpp"

inline zb::AdvertisingService* InstalledAds()
{
    zb::Engine* engine = zb::Engine::CurrentOrNull();
    zb::AdvertisingService* ads = engine ? engine->GetService<zb::AdvertisingService>() : nullptr;
    if (!ads) zb::Log::Error("Adverts: no advertising service is installed");
    return ads;
}
