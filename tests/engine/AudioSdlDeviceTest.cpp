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
#include "engine/core/Log.hpp"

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
