#pragma once
// The player's kept state as the screens use it: the save's records, marking them changed, and
// the shops' choice of an owned item. nullptr and no change while the app is shutting down.
#include <cstdint>
#include <vector>

#include "src/data/SaveRecords.hpp"

class KeptState {
public:
    // The whole kept state and the player's part of it; nullptr only while the app is shutting down.
    static SaveRecords::Data* Saved();
    static SaveRecords::UserData* User();
    // Asks for the save file to be written `frames` frames from now.
    static void MarkSaveChanged(int frames);
    // A shop's select button: the choice becomes the one in use when it is owned (and the save is
    // written 3 frames later); anything else changes nothing.
    static void SelectOwned(const std::vector<int32_t>& owned, int choice, int32_t& inUse);
};
