#include "engine/audio/MixerLibrary.hpp"

#include <SDL_mixer.h>

ZB_LAZY_LIBRARY(zb::MixerLibrary, "libSDL2_mixer-2.0.so.0")

// The functions of SDL_mixer the engine calls. Without the library the device does not open
// (Mix_OpenAudio fails) and the game plays silently, so the others are reached only once it has.
ZB_LAZY_FUNCTION(zb::MixerLibrary::Get(), int, Mix_OpenAudio,
                 (int frequency, Uint16 format, int channels, int chunksize), (frequency, format, channels, chunksize),
                 -1)
ZB_LAZY_FUNCTION(zb::MixerLibrary::Get(), int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels),
                 (frequency, format, channels), 0)
ZB_LAZY_FUNCTION(zb::MixerLibrary::Get(), int, Mix_AllocateChannels, (int numchans), (numchans), 0)
ZB_LAZY_FUNCTION(zb::MixerLibrary::Get(), int, Mix_HaltChannel, (int channel), (channel), 0)
ZB_LAZY_FUNCTION(zb::MixerLibrary::Get(), int, Mix_Playing, (int channel), (channel), 0)
ZB_LAZY_FUNCTION(zb::MixerLibrary::Get(), int, Mix_Volume, (int channel, int volume), (channel, volume), 0)
ZB_LAZY_FUNCTION(zb::MixerLibrary::Get(), int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops),
                 (channel, chunk, loops), -1)

ZB_LAZY_STREAM_FUNCTION(zb::MixerLibrary::Get(), Mix_Chunk*, Mix_LoadWAV_RW, (SDL_RWops * src, int freesrc),
                        (src, freesrc), src, freesrc, nullptr)

ZB_LAZY_VOID_FUNCTION(zb::MixerLibrary::Get(), Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))

// The music stream, for long sounds.
ZB_LAZY_STREAM_FUNCTION(zb::MixerLibrary::Get(), Mix_Music*, Mix_LoadMUS_RW, (SDL_RWops * src, int freesrc),
                        (src, freesrc), src, freesrc, nullptr)
ZB_LAZY_VOID_FUNCTION(zb::MixerLibrary::Get(), Mix_FreeMusic, (Mix_Music * music), (music))
ZB_LAZY_FUNCTION(zb::MixerLibrary::Get(), int, Mix_PlayMusic, (Mix_Music * music, int loops), (music, loops), -1)
ZB_LAZY_FUNCTION(zb::MixerLibrary::Get(), int, Mix_HaltMusic, (void), (), 0)
ZB_LAZY_FUNCTION(zb::MixerLibrary::Get(), int, Mix_VolumeMusic, (int volume), (volume), 0)
ZB_LAZY_FUNCTION(zb::MixerLibrary::Get(), int, Mix_PlayingMusic, (void), (), 0)

ZB_LAZY_VOID_FUNCTION(zb::MixerLibrary::Get(), Mix_CloseAudio, (void), ())
