#pragma once
// How the desktop services' own screens look (the advert player, the leaderboard view). The
// platform draws them, but the game hands over its sprites, font and colours so that they look
// like the rest of the game; with nothing handed over they are plain opaque rectangles.
//
//   zb::ServiceOverlayLook& look = zb::ServiceOverlayLook::Current();
//   look.card = "panel";
//   look.rewards["GetGold"] = "60 to 89 coins";
#include <map>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/ui/GUI.hpp"

namespace zb {

struct ServiceOverlayLook {
    Color backdrop{0.04f, 0.06f, 0.15f, 1};  // behind the whole screen: opaque, nothing shows through
    Color text = Color::White();             // on the backdrop
    Color ink{0.08f, 0.1f, 0.2f, 1};         // on cards
    Color accent{1, 0.79f, 0.16f, 1};        // rewards, the player's own row
    Color heading{1, 0.62f, 0.11f, 1};       // the tint of a screen's heading ribbon
    std::string font;                        // titles and buttons ("": the plain GUI font)
    // Atlas sprites ("": a plain rectangle). Cards, ribbons, buttons and bars are drawn sliced.
    std::string card;
    std::string ribbon;
    std::string button;       // the main action (collect, close the leaderboard)
    std::string quietButton;  // closing an advert early
    std::string barTrack, barFill;
    std::string glow;           // soft light behind the sample advert's picture
    std::string advertPicture;  // the sample advert's product
    // The banner place as a house card of the game's own art (this picture, the logo, on the
    // card) where no advert network fills it; "": a plain box naming the placement.
    std::string bannerPicture;
    std::string bannerLine;  // the card's words beside the picture
    // What watching a rewarded placement to the end earns, in the player's words, by placement.
    std::map<std::string, std::string> rewards;

    std::string RewardOf(const std::string& placement) const;
    // One line of text in this look, inside a GUI pass: bold texts take the look's font.
    void Text(Rect r, const std::string& words, int size, Color color, TextAlign align, bool bold) const;
    // The look every desktop service screen uses.
    static ServiceOverlayLook& Current();
};

}  // namespace zb
