#pragma once
// Where sounds are played: the speakers (SdlAudioDevice) or nowhere, with a record of every play
// (RecordingAudioDevice, for tests and headless runs). One device per engine, reached through
// Audio::Device(). Sounds are loaded once and played as many times as wanted; every play is a
// voice that ends on its own (or is stopped) and can be asked whether it still plays.
// Volumes are linear, 0 (silent) to 1 (as recorded); anything outside is clamped, NaN reads as 0.
#include <cstdint>
#include <string_view>
#include <vector>

namespace zb {

using SoundId = int32_t;  // > 0 for a loaded sound; 0 is "none"
using VoiceId = int64_t;  // > 0 for a started play; 0 is "nothing started"

class AudioDevice {
public:
    AudioDevice();
    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Decodes a sound file's bytes; name ("SE/bt.wav") identifies it in log lines and records.
    // 0, with a log line, when the bytes are not a sound this device can play.
    virtual SoundId LoadSound(std::string_view name, const std::vector<uint8_t>& bytes) = 0;
    // Starts a loaded sound from its beginning, at once, without waiting; loop repeats it until
    // stopped. 0 when nothing started (an unknown sound, no free voice).
    virtual VoiceId Play(SoundId sound, float volume, bool loop) = 0;
    // Both do nothing for a voice that has ended or is unknown.
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void StopAll() = 0;
    // Seconds a loaded sound lasts at normal speed; 0 for an unknown sound.
    virtual double SoundLength(SoundId sound) const = 0;
    // True when nothing reaches the speakers.
    virtual bool silent() const = 0;

    // Tells devices apart across engines: sounds and voices of one device mean nothing to another.
    uint64_t serial() const { return m_serial; }

    static float ClampVolume(float volume) { return volume > 0 ? (volume < 1 ? volume : 1) : 0; }

private:
    uint64_t m_serial;
};

}  // namespace zb
