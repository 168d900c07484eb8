#include "engine/audio/MixerLibrary.hpp"

#include <SDL_mixer.h>

namespace zb {

LazyLibrary& MixerLibrary::Get()
{
    static LazyLibrary* library = new LazyLibrary("libSDL2_mixer-2.0.so.0");  // never destroyed
    return *library;
}

}  // namespace zb

// The functions of SDL_mixer the engine calls. Without the library the device does not open
// (Mix_OpenAudio fails) and the game plays silently, so the others are reached only once it has.
#define ZB_MIX(RETURN, NAME, PARAMS, ARGS, FAILED)                                                                     \
    ZB_LAZY_FUNCTION(zb::MixerLibrary::Get(), RETURN, NAME, PARAMS, ARGS, FAILED)
ZB_MIX(int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunksize),
       (frequency, format, channels, chunksize), -1)
ZB_MIX(int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels), (frequency, format, channels), 0)
ZB_MIX(int, Mix_AllocateChannels, (int numchans), (numchans), 0)
ZB_MIX(int, Mix_HaltChannel, (int channel), (channel), 0)
ZB_MIX(int, Mix_Playing, (int channel), (channel), 0)
ZB_MIX(int, Mix_Volume, (int channel, int volume), (channel, volume), 0)
ZB_MIX(int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops), -1)

extern "C" Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc)
{
    static const auto real = zb::MixerLibrary::Get().Function<decltype(&Mix_LoadWAV_RW)>("Mix_LoadWAV_RW");
    if (real) return real(src, freesrc);
    if (src && freesrc) SDL_RWclose(src);
    return nullptr;
}

extern "C" void Mix_FreeChunk(Mix_Chunk* chunk)
{
    static const auto real = zb::MixerLibrary::Get().Function<decltype(&Mix_FreeChunk)>("Mix_FreeChunk");
    if (real) real(chunk);
}

extern "C" void Mix_CloseAudio(void)
{
    static const auto real = zb::MixerLibrary::Get().Function<decltype(&Mix_CloseAudio)>("Mix_CloseAudio");
    if (real) real();
}
