#pragma once
// The current engine's audio: its device and the clips loaded so far. The device is made on first
// use: a headless run gets a RecordingAudioDevice, so it plays "as if" and tests can read what
// was heard; a run with a window opens the speakers through SDL_mixer and, when no audio device
// can be opened (no sound card, a server without audio), falls back to recording with a log line.
// Tests and the app may install a device of their own with UseDevice before anything is played.
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioDevice.hpp"

namespace zb {

class RecordingAudioDevice;
class AudioClip;

class Audio {
public:
    static AudioDevice& Device();
    // The device when it records (headless runs, tests); nullptr when sound reaches speakers.
    static RecordingAudioDevice* Recording();
    // Replaces the current engine's device; clips loaded on the old one stop being valid.
    static AudioDevice& UseDevice(std::unique_ptr<AudioDevice> device);
    // Recording device, installed now (tests that want a record whatever the backend is).
    static RecordingAudioDevice& UseRecording();

    // The sound file behind a resource path ("SE/bt.wav", "sound/eat"), loaded on the device
    // once per path and engine; a later call returns the same clip. An invalid clip, with a log
    // line, when the resource is missing or is not a playable sound.
    static AudioClip LoadClip(std::string_view path);
};

}  // namespace zb
