#include "engine/audio/SdlAudioDevice.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>
#include <optional>

#include "engine/audio/WavInfo.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"

namespace zb {

namespace {
// Scales to the mixer's integer range, where MIX_MAX_VOLUME is 128, rounding to the nearest step:
// 0.7 gives 89.6 and so 90.
int MixerVolume(float volume)
{
    return static_cast<int>(std::lround(AudioDevice::ClampVolume(volume) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string* error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // A small buffer keeps a click within a frame of the tap that made it.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        // SDL counts the starts of a subsystem, so the successful one above needs its own quit on
        // this path as well.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device may run at another rate or channel count than was asked for. Chunks are converted
    // to the real format on loading, so SoundLength has to calculate with that one.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(CHANNELS);
    return std::unique_ptr<SdlAudioDevice>(
        new SdlAudioDevice(rate, channels, static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8)));
}

SdlAudioDevice::SdlAudioDevice(int rate, int channels, int bytesPerSample)
    : m_rate(rate), m_outChannels(channels), m_bytesPerSample(bytesPerSample)
{
}

SdlAudioDevice::~SdlAudioDevice()
{
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (Sound& s : m_sounds) {
        if (s.chunk) Mix_FreeChunk(s.chunk);
        if (s.music) Mix_FreeMusic(s.music);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundId SdlAudioDevice::LoadSound(std::string_view name, const std::vector<uint8_t>& bytes)
{
    // A WAVE file gets the same check as on the recording device, so a sound that is refused in
    // tests is refused here; Ogg Vorbis (the web build's music) is left to the mixer's decoder.
    std::string why;
    const bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
    const std::optional<WavInfo> wav = ogg ? std::nullopt : WavInfo::Read(bytes, &why);
    if (!ogg && !wav) {
        Log::Warning("[Audio] cannot load sound '" + std::string(name) + "': " + why);
        return 0;
    }
    if (wav && wav->seconds() > STREAM_SECONDS) {
        // Read from the resource's file as it plays; a sound that is no resource (made in
        // memory) keeps its bytes.
        Sound sound{std::string(name), nullptr, nullptr, {}, wav->seconds()};
        const std::optional<std::string> file =
            Engine::CurrentOrNull() ? Resources::FindFile(name) : std::optional<std::string>();
        SDL_RWops* rw = file ? SDL_RWFromFile(file->c_str(), "rb") : nullptr;
        if (!rw) {
            sound.bytes = bytes;
            rw = SDL_RWFromConstMem(sound.bytes.data(), static_cast<int>(sound.bytes.size()));
        }
        sound.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!sound.music) {
            Log::Warning("[Audio] cannot load sound '" + std::string(name) + "': " + Mix_GetError());
            return 0;
        }
        m_sounds.push_back(std::move(sound));
        return static_cast<SoundId>(m_sounds.size());
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        Log::Warning("[Audio] cannot load sound '" + std::string(name) + "': " + Mix_GetError());
        return 0;
    }
    // The mixer keeps the buffer it converted the sound in, which is several times the converted
    // sound: only the samples are kept.
    if (chunk->allocated && chunk->alen > 0) {
        if (auto* fitted = static_cast<Uint8*>(SDL_realloc(chunk->abuf, chunk->alen))) chunk->abuf = fitted;
    }
    const double bytesPerSecond = static_cast<double>(m_rate) * m_outChannels * m_bytesPerSample;
    m_sounds.push_back({std::string(name), chunk, nullptr, {}, bytesPerSecond > 0 ? chunk->alen / bytesPerSecond : 0});
    return static_cast<SoundId>(m_sounds.size());
}

VoiceId SdlAudioDevice::Play(SoundId sound, float volume, bool loop)
{
    if (sound < 1 || static_cast<size_t>(sound) > m_sounds.size()) return 0;
    if (Mix_Music* music = m_sounds[sound - 1].music) {
        // The volume is set before the first sample is mixed; a music playing ends here.
        Mix_HaltMusic();
        m_musicVoice = 0;
        Mix_VolumeMusic(MixerVolume(volume));
        if (Mix_PlayMusic(music, loop ? -1 : 0) < 0) {
            Log::Warning("[Audio] cannot play '" + m_sounds[sound - 1].name + "': " + Mix_GetError());
            return 0;
        }
        m_musicVoice = m_nextVoice++;
        return m_musicVoice;
    }
    // Choose the channel here rather than letting the mixer do it, so its volume is set before the
    // first sample is mixed; with every channel busy the oldest play gives way.
    int channel = -1;
    for (int c = 0; c < CHANNELS && channel < 0; ++c)
        if (!Mix_Playing(c)) channel = c;
    if (channel < 0) {
        channel = 0;
        for (int c = 1; c < CHANNELS; ++c)
            if (m_channelVoice[c] < m_channelVoice[channel]) channel = c;
        Mix_HaltChannel(channel);
    }
    Mix_Volume(channel, MixerVolume(volume));
    if (Mix_PlayChannel(channel, m_sounds[sound - 1].chunk, loop ? -1 : 0) < 0) {
        Log::Warning("[Audio] cannot play '" + m_sounds[sound - 1].name + "': " + Mix_GetError());
        return 0;
    }
    const VoiceId voice = m_nextVoice++;
    m_channelVoice[channel] = voice;
    return voice;
}

int SdlAudioDevice::ChannelOf(VoiceId voice) const
{
    // Unused channels hold 0, so without this check the 0 of a failed play would match one of
    // them.
    if (voice <= 0) return -1;
    for (int c = 0; c < CHANNELS; ++c)
        if (m_channelVoice[c] == voice) return c;
    return -1;
}

void SdlAudioDevice::Stop(VoiceId voice)
{
    if (voice > 0 && voice == m_musicVoice) {
        Mix_HaltMusic();
        m_musicVoice = 0;
        return;
    }
    if (int c = ChannelOf(voice); c >= 0) {
        Mix_HaltChannel(c);
        m_channelVoice[c] = 0;
    }
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume)
{
    if (voice > 0 && voice == m_musicVoice) Mix_VolumeMusic(MixerVolume(volume));
    if (int c = ChannelOf(voice); c >= 0) Mix_Volume(c, MixerVolume(volume));
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const
{
    if (voice > 0 && voice == m_musicVoice) return Mix_PlayingMusic() != 0;
    const int c = ChannelOf(voice);
    return c >= 0 && Mix_Playing(c) != 0;
}

void SdlAudioDevice::StopAll()
{
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    m_musicVoice = 0;
    std::fill(m_channelVoice.begin(), m_channelVoice.end(), 0);
}

double SdlAudioDevice::SoundLength(SoundId sound) const
{
    if (sound < 1 || static_cast<size_t>(sound) > m_sounds.size()) return 0;
    return m_sounds[sound - 1].seconds;
}

}  // namespace zb
