#pragma once
// The sprite names of the selected ball skin and background, from the item tables. A selection
// below 0 is put back to 0 in the save data first. A missing table row gives an empty name.
#include <string>

class SkinLookup {
public:
    static std::string SelectedBallSprite();
    static std::string SelectedBgSprite();
    static int SelectedBallIndex();  // after the correction above
};
