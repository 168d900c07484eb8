#pragma once
// The record graph the game keeps between runs. Field names and their order are the save file's
// element names and order; SaveData exposes these as SaveData::Data and friends.
#include <cstdint>
#include <vector>

#include "src/data/BlockType.hpp"

namespace SaveRecords {

// Every owned/new-mark list holds this many entries in a fresh save, although only the first
// MAX_BALL_COUNT (balls) or MAX_BG_COUNT (backgrounds) are used.
inline constexpr int ITEM_LIST_LENGTH = 100;

struct BlockInfo {
    float x = 0;  // local position inside the row container, in field units
    float y = 0;
    int32_t count = 0;     // hits still needed
    int32_t maxCount = 0;  // hits the block started with
    // A bomb: 1 once it has gone off this turn. A solid block: 1 while it shows the look of a
    // new row's harder blocks (it has not been hit yet), which nothing else kept tells.
    int32_t isUse = 0;
    BLOCK_TYPE blockType = BLOCK_TYPE::NORMAL;

    bool operator==(const BlockInfo&) const = default;
};

// A snapshot of the game in progress, taken after every turn.
struct GameData {
    int32_t score = 0;  // the row counter; the shown score is one less
    int32_t ballCount = 0;
    float boxListPosY = 0;
    float arrowX = 0;  // launch point of the next volley
    float arrowY = 0;
    bool userOnemore = false;  // the one continue of this game is used
    std::vector<BlockInfo> blockList;

    bool operator==(const GameData&) const = default;
};

// Entries of the item lists are 1 (owned / not yet seen) or 0. A list read from a file is as long
// as the file made it, so callers index through ItemFlag/SetItemFlag, which never step outside it.
struct UserData {
    int32_t bestScore = 0;
    int32_t coin = 0;
    bool sound = true;        // effect sounds on
    bool soundBg = true;      // music on
    int32_t selectIndex = 0;  // ball skin in use (item number, from 0)
    std::vector<int32_t> ballList = FreshOwnedList();
    std::vector<int32_t> ballListNew = std::vector<int32_t>(ITEM_LIST_LENGTH, 0);
    int32_t bgSelectIndex = 0;  // background in use
    std::vector<int32_t> bgList = FreshOwnedList();
    std::vector<int32_t> bgListNew = std::vector<int32_t>(ITEM_LIST_LENGTH, 0);

    bool operator==(const UserData&) const = default;

    // Item 0 is owned from the start.
    static std::vector<int32_t> FreshOwnedList()
    {
        std::vector<int32_t> list(ITEM_LIST_LENGTH, 0);
        list[0] = 1;
        return list;
    }
    // Entry `item` of a list; 0 for an item the list does not reach.
    static int32_t ItemFlag(const std::vector<int32_t>& list, int item)
    {
        return item >= 0 && static_cast<size_t>(item) < list.size() ? list[static_cast<size_t>(item)] : 0;
    }
    // Sets entry `item`, growing a short list with zeros up to it; negative items are ignored.
    static void SetItemFlag(std::vector<int32_t>& list, int item, int32_t value)
    {
        if (item < 0) return;
        if (static_cast<size_t>(item) >= list.size()) list.resize(static_cast<size_t>(item) + 1, 0);
        list[static_cast<size_t>(item)] = value;
    }
};

struct Data {
    GameData data;
    UserData user;
    bool m_isSave = false;  // `data` holds a game to resume on the next start

    bool operator==(const Data&) const = default;
};

}  // namespace SaveRecords
