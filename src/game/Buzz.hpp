#pragma once
// The short vibrations of play, when the player has them on (the pause menu's switch): a tick on
// a break, at most one per BREAK_GAP seconds of real time so that a volley's breaks do not hum,
// and a longer one when the game is over.
class Buzz {
public:
    static constexpr int BREAK_MS = 18;
    static constexpr int GAME_OVER_MS = 220;
    static constexpr double BREAK_GAP = 0.12;

    static void Break();
    static void GameOver();
};
