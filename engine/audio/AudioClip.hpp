#pragma once
// A sound as the game holds it: a small value naming one sound loaded on one audio device. Copies
// are cheap and refer to the same sound. A clip from another engine's device, or one that failed
// to load, is invalid and plays nothing.
#include <string>
#include <string_view>

#include "engine/audio/AudioDevice.hpp"

namespace zb {

class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::string name, SoundId sound, uint64_t deviceSerial, double seconds)
        : m_name(std::move(name)), m_sound(sound), m_device(deviceSerial), m_seconds(seconds)
    {
    }

    // Through Resources by path without extension ("sound/eat"); see Audio::LoadClip.
    static AudioClip Load(std::string_view path);

    // True while the clip's sound lives on the current engine's device.
    bool valid() const;
    const std::string& name() const { return m_name; }  // the resource path it was loaded from
    SoundId sound() const { return m_sound; }
    double length() const { return m_seconds; }  // seconds at normal speed

    bool operator==(const AudioClip& o) const { return m_sound == o.m_sound && m_device == o.m_device; }

private:
    std::string m_name;
    SoundId m_sound = 0;
    uint64_t m_device = 0;
    double m_seconds = 0;
};

}  // namespace zb
