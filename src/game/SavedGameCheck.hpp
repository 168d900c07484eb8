#pragma once
// Whether a game in progress read from the save can be played on the field. The loader takes any
// value of the right type; a few of them wedge the game: no ball to fire (a ball count of 0 or
// less), a volley that never ends (tens of thousands of balls), a firing point or blocks that are
// not numbers or lie far off the field, a row container that does not sit where the rows made put
// it (new rows would come in off the field), or more blocks than the field can show (a turn over
// thousands of stacked blocks takes seconds). Such a game is dropped, with a log line naming the
// value; the player's coins, best score and items are not part of it and stay.
//
// What a played game can hold, in the row container's units (see BlockManager, Ball and the
// authored field):
//   rows made         1 .. MAX_ROWS (past it the field's float positions lose whole units)
//   balls             1 .. BallManager::MAX_BALLS
//   firing point      x within the seven columns (-300 .. 300), y on the floor (-470 .. -440)
//   row container     y = -100 x rows made, give or take one row (a continue may save mid-slide)
//   blocks            at most MAX_BLOCKS; x within the columns, field y (container y + block y)
//                     between just below the bottom line and the top row
#include <cstddef>
#include <string>

#include "src/data/SaveRecords.hpp"
#include "src/game/BlockManager.hpp"

class SavedGameCheck {
public:
    static constexpr int32_t MAX_ROWS = 100000;
    // Rows the field shows at once: the top row's place (y 400) down to the bottom line's.
    static constexpr int FIELD_ROWS = 9;
    static constexpr size_t MAX_BLOCKS = static_cast<size_t>(BlockManager::COLUMNS) * FIELD_ROWS;

    // Empty when the game can be played; otherwise the first value that makes it unplayable.
    static std::string Problem(const SaveRecords::GameData& game);

    // When the save holds a game in progress that cannot be played, drops it (with a log line),
    // keeps everything else and marks the save for writing. True when a game was dropped.
    static bool DropUnplayable(SaveRecords::Data& save);
};
