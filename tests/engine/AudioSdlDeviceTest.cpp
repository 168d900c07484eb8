// The speaker device over SDL_mixer, run on SDL's dummy audio driver (no sound card needed): it
// loads the same files the recording device does, refuses the same damaged ones, and keeps track
// of its voices. Skipped where SDL cannot open even the dummy driver.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/AudioTestWav.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/audio/RecordingAudioDevice.hpp"
#include "engine/audio/SdlAudioDevice.hpp"
#include "engine/core/Engine.hpp"
#include "engine/audio/WavInfo.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"

using namespace zb;
using audiotest::MakeWav;

namespace {

TEST(SdlAudioDevice, LoadsPlaysAndStopsOnTheDummyDriver)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string why;
    auto device = SdlAudioDevice::Open(&why);
    if (!device) GTEST_SKIP() << "no audio driver: " << why;
    EXPECT_FALSE(device->silent());

    const SoundId sound = device->LoadSound("sound/long.wav", MakeWav(10.0, 44100, 2, 16));
    ASSERT_GT(sound, 0);
    EXPECT_NEAR(device->SoundLength(sound), 10.0, 0.01);
    EXPECT_EQ(device->SoundLength(sound + 1), 0);

    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(device->LoadSound("SE/bad.wav", {'R', 'I', 'F', 'F'}), 0);
    Log::SetSink({});
    EXPECT_EQ(lines, std::vector<std::string>{"[Audio] cannot load sound 'SE/bad.wav': not a RIFF WAVE file"});

    const VoiceId looped = device->Play(sound, 0.5f, true);
    const VoiceId once = device->Play(sound, 1.0f, false);
    ASSERT_GT(looped, 0);
    ASSERT_GT(once, 0);
    EXPECT_NE(looped, once);
    EXPECT_TRUE(device->IsPlaying(looped));
    EXPECT_EQ(device->Play(0, 1, false), 0);

    device->Stop(looped);
    EXPECT_FALSE(device->IsPlaying(looped));
    EXPECT_TRUE(device->IsPlaying(once));
    device->StopAll();
    EXPECT_FALSE(device->IsPlaying(once));

    // More plays than channels: the oldest gives way, the newest sounds.
    VoiceId first = 0, last = 0;
    for (int i = 0; i < SdlAudioDevice::CHANNELS + 1; ++i) {
        last = device->Play(sound, 1, true);
        if (i == 0) first = last;
    }
    EXPECT_FALSE(device->IsPlaying(first));
    EXPECT_TRUE(device->IsPlaying(last));
}

// Music (a sound longer than STREAM_SECONDS) plays through the mixer's one music stream beside the
// channels: it lasts as long as its file says, a play of another music ends it, and stopping,
// stopping all and the sounds on the channels keep to their own voices.
TEST(SdlAudioDevice, MusicStreamsOneAtATimeBesideTheChannels)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string why;
    auto device = SdlAudioDevice::Open(&why);
    if (!device) GTEST_SKIP() << "no audio driver: " << why;
    const double seconds = SdlAudioDevice::STREAM_SECONDS + 5;
    const SoundId title = device->LoadSound("music/title.wav", MakeWav(seconds, 22050, 1, 16));
    const SoundId play = device->LoadSound("music/play.wav", MakeWav(seconds, 22050, 1, 16));
    const SoundId click = device->LoadSound("SE/bt.wav", MakeWav(0.5, 44100, 2, 16));
    ASSERT_GT(title, 0);
    ASSERT_GT(play, 0);
    ASSERT_GT(click, 0);
    EXPECT_NEAR(device->SoundLength(title), seconds, 0.01);
    EXPECT_NEAR(device->SoundLength(click), 0.5, 0.01);

    const VoiceId first = device->Play(title, 0.5f, true);
    const VoiceId effect = device->Play(click, 1, true);
    ASSERT_GT(first, 0);
    ASSERT_GT(effect, 0);
    EXPECT_TRUE(device->IsPlaying(first));
    EXPECT_TRUE(device->IsPlaying(effect));
    const VoiceId second = device->Play(play, 1, true);
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_FALSE(device->IsPlaying(first)) << "the other music ended it";
    EXPECT_TRUE(device->IsPlaying(second));
    EXPECT_TRUE(device->IsPlaying(effect));
    device->Stop(first);  // ended already: nothing happens to the one playing
    EXPECT_TRUE(device->IsPlaying(second));
    device->Stop(effect);
    EXPECT_TRUE(device->IsPlaying(second));
    device->Stop(second);
    EXPECT_FALSE(device->IsPlaying(second));
    const VoiceId again = device->Play(title, 1, false);
    EXPECT_TRUE(device->IsPlaying(again));
    device->StopAll();
    EXPECT_FALSE(device->IsPlaying(again));

    // The game's own music, read from its file as it plays.
    Engine engine;
    const auto bytes = Resources::LoadBytes("music/title");
    ASSERT_TRUE(bytes);
    const SoundId fromFile = device->LoadSound("music/title", *bytes);
    ASSERT_GT(fromFile, 0);
    EXPECT_EQ(device->SoundLength(fromFile), WavInfo::Read(*bytes)->seconds());
    EXPECT_GT(device->SoundLength(fromFile), SdlAudioDevice::STREAM_SECONDS);
    const VoiceId music = device->Play(fromFile, 1, true);
    EXPECT_TRUE(device->IsPlaying(music));
    device->Stop(music);
    EXPECT_FALSE(device->IsPlaying(music));
}

// A run with a window: the speakers when SDL has an audio driver, else the recording device and
// a log line that says why, and the game goes on.
class WindowedBackend : public HeadlessBackend {
public:
    bool headless() const override { return false; }
};

TEST(SdlAudioDevice, WindowRunsUseTheSpeakersOrFallBackToRecording)
{
#ifdef __EMSCRIPTEN__
    // SDL's dummy driver plays on a thread of its own; the web build has no threads (the
    // browser's audio driver calls back by itself), so only the fallback can be seen here.
    GTEST_SKIP() << "no dummy audio driver without threads";
#endif
    struct Case {
        const char* driver;
        bool recorded;
    };
    const Case cases[] = {{"dummy", false}, {"no-such-driver", true}};
    for (const Case& c : cases) {
        ::setenv("SDL_AUDIODRIVER", c.driver, 1);
        std::vector<std::string> lines;
        Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
        {
            Engine engine;
            engine.SetBackend(std::make_unique<WindowedBackend>());
            EXPECT_EQ(Audio::Recording() != nullptr, c.recorded) << c.driver;
        }
        Log::SetSink({});
        EXPECT_EQ(lines.size(), c.recorded ? 1u : 0u) << c.driver;
        if (c.recorded && !lines.empty()) {
            EXPECT_EQ(lines[0].rfind("[Audio] no audio device could be opened (", 0), 0u) << lines[0];
        }
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
