/*
 * Supplies the one shared look, its reward wording and its text drawing.
 */
#include "engine/services/ServiceOverlayLook.hpp"

namespace zb {

std::string ServiceOverlayLook::RewardOf(const std::string& placement) const
{
    auto it = rewards.find(placement);
    // A placement listed with an empty text reads the same as an unlisted one.
    return it == rewards.end() || it->second.empty() ? std::string("the reward") : it->second;
}

void ServiceOverlayLook::Text(Rect r, const std::string& words, int size, Color color, TextAlign align, bool bold) const
{
    // All four settings are made on each call, so nothing left by an earlier text carries over.
    GUI::SetFontSize(size);
    GUI::SetContentColor(color);
    GUI::SetAlignment(align);
    GUI::SetFont(bold ? font : std::string());
    GUI::Label(r, words);
}

ServiceOverlayLook& ServiceOverlayLook::Current()
{
    static ServiceOverlayLook look;
    return look;
}

}  // namespace zb
