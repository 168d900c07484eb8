#pragma once
// What the programs that play the game (the player program, replays) do the way a person does:
// press a button through its bindings, and start a game from the title after a moment's look.
class ScriptedPlayer {
public:
    static constexpr int BUTTON_FRAMES = 30;  // the pause before pressing a button

    // The button at that scene path, clicked as a tap on it would; false when it is not there.
    static bool Press(const char* path);
    // Called every frame from the title on: presses Play once the title has shown for
    // BUTTON_FRAMES frames (counted in waitFrames); true once the game is played.
    static bool StartFromTitle(int& waitFrames);
};
