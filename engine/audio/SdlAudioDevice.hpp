#pragma once
// The speakers, through SDL_mixer: sounds are decoded whole into Mix_Chunks when loaded (the
// game's sounds are a few kilobytes each), and every play takes a free mixer channel, so a play
// starts at once and never waits on the frame. A voice is its channel plus a serial, so asking
// about a voice whose channel has since been reused for another sound reads "ended".
// A WAVE sound longer than STREAM_SECONDS (the music) is not decoded: it plays through the
// mixer's music stream, read from its resource file and converted as it plays (a minute of
// 22 kHz mono music is 2.8 MB as a file, 11 MB decoded for the output); one that is no file keeps
// its bytes. One such sound plays at a time: a play of another ends the one playing.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.hpp"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;  // NOLINT(bugprone-reserved-identifier): SDL_mixer's name

namespace zb {

class SdlAudioDevice : public AudioDevice {
public:
    // Opens the audio output (44.1 kHz stereo); nullptr, with why in *error, when SDL has no
    // audio device to give.
    static std::unique_ptr<SdlAudioDevice> Open(std::string* error = nullptr);
    ~SdlAudioDevice() override;

    SoundId LoadSound(std::string_view name, const std::vector<uint8_t>& bytes) override;
    VoiceId Play(SoundId sound, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void StopAll() override;
    double SoundLength(SoundId sound) const override;
    bool silent() const override { return false; }

    // Mixer channels, that is sounds heard at the same time; a play beyond them takes the oldest.
    static constexpr int CHANNELS = 32;
    static constexpr double STREAM_SECONDS = 20;

private:
    SdlAudioDevice(int rate, int channels, int bytesPerSample);
    int ChannelOf(VoiceId voice) const;

    struct Sound {
        std::string name;
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;  // or the music stream
        std::vector<uint8_t> bytes;  // for the music stream of a sound that is no file
        double seconds = 0;
    };
    std::vector<Sound> m_sounds;  // SoundId n is m_sounds[n - 1]
    std::vector<VoiceId> m_channelVoice = std::vector<VoiceId>(CHANNELS, 0);
    VoiceId m_nextVoice = 1;
    VoiceId m_musicVoice = 0;  // the play on the music stream
    int m_rate, m_outChannels, m_bytesPerSample;
};

}  // namespace zb
