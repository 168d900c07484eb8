/*
 * Simulates playback by arithmetic on a clock. LoadSound keeps a name and a length for each sound,
 * Play stores a start time under a growing voice id, and whether a voice still runs is worked out
 * when asked, so no per-frame update is needed. The list of voices and the ring of recorded plays
 * are separate: Stop, StopAll and SetVolume change the voices and leave the record as it was.
 */
#include "engine/audio/RecordingAudioDevice.hpp"

#include <algorithm>
#include <cstddef>

#include "engine/audio/WavInfo.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace zb {

RecordingAudioDevice::RecordingAudioDevice(Clock clock) : m_clock(std::move(clock)) {}

// With neither a clock nor an engine the time stays at 0, so a sound of any length counts as
// playing until it is stopped.
AudioMoment RecordingAudioDevice::Now() const
{
    if (m_clock) return m_clock();
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return {};
    return {engine->time().frameCount, engine->time().unscaledTime};
}

bool RecordingAudioDevice::Running(const Voice& v, double now) const
{
    // The end is exclusive: a 0.5 s sound started at 10.0 still runs at 10.4 and has ended at
    // 10.5.
    return v.loop || now < v.start + SoundLength(v.sound);
}

SoundId RecordingAudioDevice::LoadSound(std::string_view name, const std::vector<uint8_t>& bytes)
{
    std::string why;
    auto info = WavInfo::Read(bytes, &why);
    if (!info) {
        Log::Warning("[Audio] cannot load sound '" + std::string(name) + "': " + why);
        return 0;
    }
    m_sounds.push_back({std::string(name), info->seconds()});
    // The id is the new count, so the first sound gets 1 and 0 stays free to mean failure.
    return static_cast<SoundId>(m_sounds.size());
}

// With a limit of 3 and plays A, B, C, a fourth play gets A's place and m_first becomes 1, so
// reading starts at B. A reused place still holds the old play, so the caller must set every
// field.
AudioPlay& AudioPlayRecord::Next()
{
    if (m_items.size() < m_limit) return m_items.emplace_back();
    AudioPlay& oldest = m_items[m_first];
    m_first = (m_first + 1) % m_items.size();
    return oldest;
}

// The binary search needs m_voices sorted by id. Play appends growing ids and erasing keeps the
// order; any other insertion must keep it too.
size_t RecordingAudioDevice::FindVoice(VoiceId id) const
{
    auto it = std::lower_bound(m_voices.begin(), m_voices.end(), id,
                               [](const VoiceEntry& e, VoiceId wanted) { return e.id < wanted; });
    return it != m_voices.end() && it->id == id ? static_cast<size_t>(it - m_voices.begin()) : NO_VOICE;
}

VoiceId RecordingAudioDevice::Play(SoundId sound, float volume, bool loop)
{
    if (sound < 1 || static_cast<size_t>(sound) > m_sounds.size()) return 0;
    const AudioMoment now = Now();
    // Forget voices that have ended, so a long run does not pile them up.
    if (m_voices.size() > 256)
        std::erase_if(m_voices, [&](const VoiceEntry& entry) { return !Running(entry.voice, now.seconds); });

    const VoiceId id = m_nextVoice++;
    const float clamped = ClampVolume(volume);
    m_voices.push_back({id, {sound, now.seconds, clamped, loop}});
    AudioPlay& play = m_plays.Next();
    play.sound = sound;
    play.name = m_sounds[sound - 1].name;  // into the place's own text: no allocation once it has one
    play.volume = clamped;
    play.loop = loop;
    play.when = now;
    play.voice = id;
    ++m_totalPlays;
    return id;
}

void RecordingAudioDevice::Stop(VoiceId voice)
{
    const size_t i = FindVoice(voice);
    if (i != NO_VOICE) m_voices.erase(m_voices.begin() + static_cast<std::ptrdiff_t>(i));
}

void RecordingAudioDevice::SetVolume(VoiceId voice, float volume)
{
    const size_t i = FindVoice(voice);
    if (i != NO_VOICE) m_voices[i].voice.volume = ClampVolume(volume);
}

bool RecordingAudioDevice::IsPlaying(VoiceId voice) const
{
    const size_t i = FindVoice(voice);
    // Being in the list is not enough: an ended voice stays there until Play sweeps it out or it
    // is stopped.
    return i != NO_VOICE && Running(m_voices[i].voice, Now().seconds);
}

float RecordingAudioDevice::VolumeOf(VoiceId voice) const
{
    return IsPlaying(voice) ? m_voices[FindVoice(voice)].voice.volume : 0.0f;
}

void RecordingAudioDevice::StopAll() { m_voices.clear(); }

double RecordingAudioDevice::SoundLength(SoundId sound) const
{
    if (sound < 1 || static_cast<size_t>(sound) > m_sounds.size()) return 0;
    return m_sounds[sound - 1].seconds;
}

}  // namespace zb
