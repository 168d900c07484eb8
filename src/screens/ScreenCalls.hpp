#pragma once
// The few things every screen asks of the rest of the game: the button click, the player's kept
// state and marking it changed, and the item tables' rows. Each answers safely when its manager
// is gone (the app is shutting down): no sound, no state, no row.
#include <cstdint>
#include <string>
#include <vector>

#include "src/data/SaveRecords.hpp"

struct ItemRecord;

class ScreenCalls {
public:
    // Effect number 6 of the sound player: played first by every button handler.
    static void ButtonSound();
    // The effect clip played when an item is won or bought, at the volume every caller uses.
    static void GachaSound();

    // The whole kept state and the player's part of it; nullptr only while the app is shutting down.
    static SaveRecords::Data* Saved();
    static SaveRecords::UserData* User();
    // Asks for the save file to be written `frames` frames from now.
    static void MarkSaveChanged(int frames);

    // Closes every screen and shows the one of the given screen mode (GameMode::SCENEMODE).
    static void ShowOnly(int32_t screen);
    // A shop's way back to the title: the title shows, the shop's new-item marks are cleared and the
    // title's badges look again (a badge fades out a moment later). No marks while shutting down.
    static void LeaveShopToTitle(std::vector<int32_t>* newMarks);

    // A shop's select button: the choice becomes the one in use when it is owned (and the save is
    // written 3 frames later); anything else changes nothing.
    static void SelectOwned(const std::vector<int32_t>& owned, int choice, int32_t& inUse);

    // Table rows of ball skin / background item `item` (row item + 1); nullptr when missing.
    static const ItemRecord* BallRow(int item);
    static const ItemRecord* BgRow(int item);
    // Picture and name of a row, empty for a missing row.
    static std::string PictureOf(const ItemRecord* row);
    static std::string NameOf(const ItemRecord* row);
};
