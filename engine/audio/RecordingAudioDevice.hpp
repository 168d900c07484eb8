#pragma once
// A device without sound that writes down every play: which sound, how loud, looping or not, and
// when (the engine's frame number and real-time clock, or what the given clock says). Tests read
// the record; headless runs use it so that the game cannot tell it has no speakers. A voice
// counts as playing until its sound's length has passed on that clock, or for ever when looping,
// unless stopped. It reads PCM WAV files (see WavInfo) and refuses anything else.
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.hpp"

namespace zb {

struct AudioMoment {
    long long frame = 0;  // frames completed before the play (Time::frameCount)
    double seconds = 0;   // real time since the engine started (Time::unscaledTime)
};

struct AudioPlay {
    SoundId sound = 0;
    std::string name;  // as given to LoadSound ("SE/bt.wav")
    float volume = 0;  // after clamping
    bool loop = false;
    AudioMoment when;
    VoiceId voice = 0;
};

class RecordingAudioDevice : public AudioDevice {
public:
    using Clock = std::function<AudioMoment()>;
    // No clock: the current engine's frame count and real-time clock (zero when none is running).
    explicit RecordingAudioDevice(Clock clock = {});

    SoundId LoadSound(std::string_view name, const std::vector<uint8_t>& bytes) override;
    VoiceId Play(SoundId sound, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void StopAll() override;
    double SoundLength(SoundId sound) const override;
    bool silent() const override { return true; }

    // The most recent plays, oldest first; a long run keeps the last MAX_RECORDED only.
    const std::deque<AudioPlay>& plays() const { return m_plays; }
    long long totalPlays() const { return m_totalPlays; }
    void ClearRecord() { m_plays.clear(); }
    // The volume a voice plays at now (after SetVolume); 0 for one that has ended.
    float VolumeOf(VoiceId voice) const;

    static constexpr size_t MAX_RECORDED = 100000;

private:
    struct Sound {
        std::string name;
        double seconds = 0;
    };
    struct Voice {
        SoundId sound = 0;
        double start = 0;
        float volume = 0;
        bool loop = false;
    };
    AudioMoment Now() const;
    bool Running(const Voice& v, double now) const;

    Clock m_clock;
    std::vector<Sound> m_sounds;  // SoundId n is m_sounds[n - 1]
    std::unordered_map<VoiceId, Voice> m_voices;
    VoiceId m_nextVoice = 1;
    std::deque<AudioPlay> m_plays;
    long long m_totalPlays = 0;
};

}  // namespace zb
