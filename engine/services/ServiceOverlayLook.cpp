#include "engine/services/ServiceOverlayLook.hpp"

namespace zb {

std::string ServiceOverlayLook::RewardOf(const std::string& placement) const
{
    auto it = rewards.find(placement);
    return it == rewards.end() || it->second.empty() ? std::string("the reward") : it->second;
}

ServiceOverlayLook& ServiceOverlayLook::Current()
{
    static ServiceOverlayLook look;
    return look;
}

}  // namespace zb
