/*
 * Judges a loaded game in progress value by value and clears it when one of them is out of range.
 * Problem runs its checks in a fixed order and returns text for the first failure, so
 * DropUnplayable can use the same string as verdict and as the reason it logs. The order matters:
 * the row container's range is worked out from a score that has already passed its own check.
 */
#include "src/game/SavedGameCheck.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.hpp"
#include "src/data/SaveData.hpp"
#include "src/game/Ball.hpp"
#include "src/game/BallManager.hpp"

namespace {
// Half a unit of slack for the float positions the game writes.
constexpr double SLACK = 0.5;
constexpr double COLUMN_X = 300;  // the outer columns' centres; the firing point is kept within them
constexpr double TOP_ROW_Y = 400;
constexpr double LOWEST_BLOCK_Y = -500;  // a block past the bottom line (-450 .. -430) has left
constexpr double FLOOR_LOW = Ball::REST_Y - 20, FLOOR_HIGH = Ball::REST_Y + 10;

bool Within(double value, double low, double high)
{
    // The slack widens both ends: against a limit of 300, 300.4 passes and 300.6 does not.
    return std::isfinite(value) && value >= low - SLACK && value <= high + SLACK;
}
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
}  // namespace

std::string SavedGameCheck::Problem(const SaveRecords::GameData& game)
{
    if (game.score < 1 || game.score > MAX_ROWS) return "rows made " + std::to_string(game.score);
    if (game.ballCount < 1 || game.ballCount > BallManager::MAX_BALLS)
        return "ball count " + std::to_string(game.ballCount);
    if (!Within(game.arrowX, -COLUMN_X, COLUMN_X) || !Within(game.arrowY, FLOOR_LOW, FLOOR_HIGH))
        return "firing point (" + Number(game.arrowX) + ", " + Number(game.arrowY) + ")";
    const double rowsY = -static_cast<double>(BlockManager::CELL) * game.score;
    if (!Within(game.boxListPosY, rowsY, rowsY + BlockManager::CELL))
        return "row container at " + Number(game.boxListPosY) + " after " + std::to_string(game.score) + " rows";
    if (game.blockList.size() > MAX_BLOCKS) return std::to_string(game.blockList.size()) + " blocks";
    for (const SaveRecords::BlockInfo& block : game.blockList) {
        // Block positions are relative to the container: with the container at -1200, a block at y
        // 1600 stands at field y 400, the top row.
        const double fieldY = static_cast<double>(game.boxListPosY) + block.y;
        if (!Within(block.x, -COLUMN_X, COLUMN_X) || !std::isfinite(block.y) ||
            !Within(fieldY, LOWEST_BLOCK_Y, TOP_ROW_Y))
            return "a block at (" + Number(block.x) + ", " + Number(block.y) + ")";
    }
    return {};
}

bool SavedGameCheck::DropUnplayable(SaveRecords::Data& save)
{
    if (!save.m_isSave) return false;
    const std::string problem = Problem(save.data);
    if (problem.empty()) return false;
    zb::Log::Alert("[SaveData] the saved game in progress cannot be played (" + problem +
                   "); it is dropped, coins, best score and items are kept");
    // The flag goes down together with the game data, so a second call returns false at once.
    save.m_isSave = false;
    save.data = SaveRecords::GameData{};
    SaveData::m_stime = 3;
    return true;
}
