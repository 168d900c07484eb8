/*
 * Drives one tracked voice on the current device, plus one-shots it does not track. The voice is
 * kept with its device's serial, and both are checked before the voice is used, as a voice number
 * from a replaced device could belong to another sound on the new one.
 */
#include "engine/audio/AudioSource.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace zb {

// The voice is left at 0, so stopping the copy cannot cut off the original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip(other.clip), loop(other.loop), m_volume(other.m_volume)
{
}

void AudioSource::SetVolume(float volume)
{
    m_volume = AudioDevice::ClampVolume(volume);
    if (isPlaying()) Audio::Device().SetVolume(m_voice, m_volume);
}

void AudioSource::Play()
{
    // Comes before the checks, so the old sound ends even when nothing new can start.
    Stop();
    if (!isActiveAndEnabled()) return;
    if (!clip.valid()) {
        Log::Warning("[Audio] " + gameObject().name() + ": no playable clip" +
                     (clip.name().empty() ? "" : " ('" + clip.name() + "')"));
        return;
    }
    AudioDevice& device = Audio::Device();
    m_voice = device.Play(clip.sound(), m_volume, loop);
    m_voiceDevice = device.serial();
}

void AudioSource::Stop()
{
    if (m_voice != 0 && m_voiceDevice == Audio::Device().serial()) Audio::Device().Stop(m_voice);
    m_voice = 0;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale)
{
    if (!isActiveAndEnabled()) return;
    if (!oneShot.valid()) {
        Log::Warning("[Audio] " + gameObject().name() + ": no playable one-shot clip");
        return;
    }
    // The voice is not kept, so later volume changes and Stop do not reach it. Volume 0.5 with
    // scale 0.5 plays at 0.25.
    Audio::Device().Play(oneShot.sound(), m_volume * AudioDevice::ClampVolume(volumeScale), false);
}

bool AudioSource::isPlaying() const
{
    return m_voice != 0 && m_voiceDevice == Audio::Device().serial() && Audio::Device().IsPlaying(m_voice);
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace zb
