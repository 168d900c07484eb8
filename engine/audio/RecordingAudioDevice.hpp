#pragma once
// A device without sound that writes down every play: which sound, how loud, looping or not, and
// when (the engine's frame number and real-time clock, or what the given clock says). Tests read
// the record; headless runs use it so that the game cannot tell it has no speakers. A voice
// counts as playing until its sound's length has passed on that clock, or for ever when looping,
// unless stopped. It reads PCM WAV files (see WavInfo) and refuses anything else.
#include <cstddef>
#include <functional>
#include <string>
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

// The last plays, oldest first, kept in one ring that reuses its places once full: recording a
// play allocates nothing then (nor before, but for the ring's growth and names too long for a
// short string), however long the run. A play's place may move while the ring grows: keep copies.
class AudioPlayRecord {
public:
    explicit AudioPlayRecord(size_t limit) : m_limit(limit) {}

    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    const AudioPlay& operator[](size_t i) const { return m_items[(m_first + i) % m_items.size()]; }
    const AudioPlay& front() const { return (*this)[0]; }
    const AudioPlay& back() const { return (*this)[size() - 1]; }
    void clear()
    {
        m_items.clear();
        m_first = 0;
    }
    // The place for a new play: a fresh one, or the oldest one's once the ring is full.
    AudioPlay& Next();

    class const_iterator {
    public:
        const_iterator(const AudioPlayRecord* record, size_t i) : m_record(record), m_i(i) {}
        const AudioPlay& operator*() const { return (*m_record)[m_i]; }
        const AudioPlay* operator->() const { return &(*m_record)[m_i]; }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }

    private:
        const AudioPlayRecord* m_record;
        size_t m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    size_t m_limit;
    std::vector<AudioPlay> m_items;
    size_t m_first = 0;  // the oldest play, once the ring has wrapped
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
    const AudioPlayRecord& plays() const { return m_plays; }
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

    struct VoiceEntry {
        VoiceId id = 0;
        Voice voice;
    };
    // The place of the voice with this id in m_voices, or NO_VOICE.
    static constexpr size_t NO_VOICE = static_cast<size_t>(-1);
    size_t FindVoice(VoiceId id) const;

    Clock m_clock;
    std::vector<Sound> m_sounds;  // SoundId n is m_sounds[n - 1]
    // By id, which only grows: a play appends; ended ones are swept out now and then.
    std::vector<VoiceEntry> m_voices;
    VoiceId m_nextVoice = 1;
    AudioPlayRecord m_plays{MAX_RECORDED};
    long long m_totalPlays = 0;
};

}  // namespace zb
