#pragma once
// The device's vibration motor: a browser's Vibration API on the web (phones' browsers that have
// one), nothing on the desktop, which has none. Every pulse asked for is also counted, so that
// tests can tell what the game asked of it.
namespace zb {

class Vibration {
public:
    // One pulse of `milliseconds` (1..1000), starting now and replacing one still running.
    static void Pulse(int milliseconds);
    // The pulses asked for since the engine started, and the length of the last one.
    static int pulses();
    static int lastMilliseconds();
};

}  // namespace zb
