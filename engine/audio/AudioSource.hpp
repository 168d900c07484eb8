#pragma once
// Plays clips on a game object: one clip at a time through Play (a new Play starts the clip again
// from its beginning and cuts off the one still sounding), and any number of fire-and-forget
// one-shots through PlayOneShot that neither stop nor are stopped by it. Volume is linear, 0 to 1;
// changing it changes the clip that is sounding. Playing stops when the object is disabled or
// destroyed. A copy made by Instantiate has the clip and settings but plays nothing.
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"

namespace zb {

class AudioSource : public Component {
    ZB_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);

    AudioClip clip;
    bool loop = false;

    float volume() const { return m_volume; }
    void SetVolume(float volume);

    void Play();
    void Stop();
    // Plays a clip once at volume() * volumeScale, beside whatever Play started.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;

    void OnDisable() override;

private:
    float m_volume = 1.0f;
    VoiceId m_voice = 0;
    uint64_t m_voiceDevice = 0;  // the device m_voice belongs to
};

}  // namespace zb
