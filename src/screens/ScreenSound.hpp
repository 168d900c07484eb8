#pragma once
// The two sounds every screen makes. Silent when the sound player is gone (the app is shutting down).
class ScreenSound {
public:
    // Effect number 6 of the sound player: played first by every button handler.
    static void ButtonSound();
    // The effect clip played when an item is won or bought, at the volume every caller uses.
    static void GachaSound();
};
