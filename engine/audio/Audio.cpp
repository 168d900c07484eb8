/*
 * Holds one device and one clip cache per engine, both reached through State. Device opens the
 * output on first use, and LoadClip loads through it and stamps clips with its serial. UseDevice
 * swaps the device and empties the cache together, since cached clips name sounds of the old one.
 */
#include "engine/audio/Audio.hpp"

#include <map>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/RecordingAudioDevice.hpp"
#include "engine/audio/SdlAudioDevice.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"

namespace zb {

namespace {

// Kept as an engine service, so every engine (tests make many) starts with no device and no clips.
struct AudioState {
    std::unique_ptr<AudioDevice> device;
    std::map<std::string, AudioClip, std::less<>> clips;
};

AudioState& State()
{
    Engine& engine = Engine::Current();
    if (auto* s = engine.GetService<AudioState>()) return *s;
    return *engine.SetService(std::make_unique<AudioState>());
}

// Never returns null: a headless engine, or one whose speakers fail to open, gets a recording
// device.
std::unique_ptr<AudioDevice> OpenDefaultDevice(Engine& engine)
{
    if (engine.backend().headless()) return std::make_unique<RecordingAudioDevice>();
    std::string why;
    if (auto speakers = SdlAudioDevice::Open(&why)) return speakers;
    Log::Warning("[Audio] no audio device could be opened (" + why + "); sounds are recorded, not heard");
    return std::make_unique<RecordingAudioDevice>();
}

}  // namespace

AudioDevice& Audio::Device()
{
    AudioState& state = State();
    if (!state.device) state.device = OpenDefaultDevice(Engine::Current());
    return *state.device;
}

// Asking opens the default device if there is none yet.
RecordingAudioDevice* Audio::Recording() { return dynamic_cast<RecordingAudioDevice*>(&Device()); }

AudioDevice& Audio::UseDevice(std::unique_ptr<AudioDevice> device)
{
    AudioState& state = State();
    // Null asks for a recording device, which keeps Device's reference valid.
    if (!device) device = std::make_unique<RecordingAudioDevice>();
    if (state.device) state.device->StopAll();
    state.clips.clear();
    state.device = std::move(device);
    return *state.device;
}

RecordingAudioDevice& Audio::UseRecording()
{
    // The cast holds because UseDevice returns the very device it was given.
    return static_cast<RecordingAudioDevice&>(UseDevice(std::make_unique<RecordingAudioDevice>()));
}

AudioClip Audio::LoadClip(std::string_view path)
{
    AudioState& state = State();
    AudioDevice& device = Device();
    if (auto it = state.clips.find(path); it != state.clips.end()) return it->second;

    auto bytes = Resources::LoadBytes(path);
    if (!bytes) {
        Log::Warning("[Audio] no sound resource '" + std::string(path) + "'");
        // Failures are not cached, so a later call for the same path tries again.
        return {};
    }
    const SoundId sound = device.LoadSound(path, *bytes);
    if (sound == 0) return {};  // the device said why
    AudioClip clip(std::string(path), sound, device.serial(), device.SoundLength(sound));
    state.clips.emplace(std::string(path), clip);
    return clip;
}

}  // namespace zb
