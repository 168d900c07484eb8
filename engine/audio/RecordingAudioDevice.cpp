#include "engine/audio/RecordingAudioDevice.hpp"

#include <iterator>

#include "engine/audio/WavInfo.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace zb {

RecordingAudioDevice::RecordingAudioDevice(Clock clock) : m_clock(std::move(clock)) {}

AudioMoment RecordingAudioDevice::Now() const {
    if (m_clock) return m_clock();
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return {};
    return {engine->time().frameCount, engine->time().unscaledTime};
}

bool RecordingAudioDevice::Running(const Voice& v, double now) const {
    return v.loop || now < v.start + SoundLength(v.sound);
}

SoundId RecordingAudioDevice::LoadSound(std::string_view name, const std::vector<uint8_t>& bytes) {
    std::string why;
    auto info = WavInfo::Read(bytes, &why);
    if (!info) {
        Log::Warning("[Audio] cannot load sound '" + std::string(name) + "': " + why);
        return 0;
    }
    m_sounds.push_back({std::string(name), info->seconds()});
    return static_cast<SoundId>(m_sounds.size());
}

VoiceId RecordingAudioDevice::Play(SoundId sound, float volume, bool loop) {
    if (sound < 1 || static_cast<size_t>(sound) > m_sounds.size()) return 0;
    const AudioMoment now = Now();
    // Forget voices that have ended, so a long run does not pile them up.
    if (m_voices.size() > 256)
        std::erase_if(m_voices, [&](const auto& entry) { return !Running(entry.second, now.seconds); });

    const VoiceId id = m_nextVoice++;
    const float clamped = ClampVolume(volume);
    m_voices[id] = {sound, now.seconds, clamped, loop};
    m_plays.push_back({sound, m_sounds[sound - 1].name, clamped, loop, now, id});
    if (m_plays.size() > MAX_RECORDED) m_plays.pop_front();
    ++m_totalPlays;
    return id;
}

void RecordingAudioDevice::Stop(VoiceId voice) { m_voices.erase(voice); }

void RecordingAudioDevice::SetVolume(VoiceId voice, float volume) {
    auto it = m_voices.find(voice);
    if (it != m_voices.end()) it->second.volume = ClampVolume(volume);
}

bool RecordingAudioDevice::IsPlaying(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it != m_voices.end() && Running(it->second, Now().seconds);
}

float RecordingAudioDevice::VolumeOf(VoiceId voice) const {
    return IsPlaying(voice) ? m_voices.at(voice).volume : 0.0f;
}

void RecordingAudioDevice::StopAll() { m_voices.clear(); }

double RecordingAudioDevice::SoundLength(SoundId sound) const {
    if (sound < 1 || static_cast<size_t>(sound) > m_sounds.size()) return 0;
    return m_sounds[sound - 1].seconds;
}

}  // namespace zb
