#pragma once
// Where the six screens of the authored scene stand: direct children of the UI root, in the
// order of the screen modes.
#include <string>

namespace screens {
inline const std::string TITLE = "UI Root/Title";
inline const std::string GAME = "UI Root/Game";
inline const std::string GAME_END = "UI Root/GameEnd";
inline const std::string BALL_SHOP = "UI Root/BallChange";
inline const std::string GACHA = "UI Root/Gacha";
inline const std::string BG_SHOP = "UI Root/BGChange";
}  // namespace screens
