// Clips, sources and the sound-effect plugin over the engine's audio device, as a headless run
// hears them: through the recording device, which writes down every play in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/AudioTestWav.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/RecordingAudioDevice.hpp"
#include "engine/audio/SoundEffectPlugin.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Log.hpp"

using namespace zb;
using audiotest::MakeWav;

namespace {

// Plays sounds through clips, sources and the plugin, and compares what the recording device wrote
// down with the expected list. The record holds plays in the order they started, while questions
// about a sound that is still running go to the device with the play's voice number. Sounds age
// with the time given to StepFrame, so clip lengths and frame steps are chosen together. The
// fixture writes its WAV files first, then builds an Engine over them and collects log lines. One
// test drives a device directly with a clock of its own.
struct Heard {
    std::string name;
    float volume;
    bool loop;
    bool operator==(const Heard&) const = default;
};
// Lets a failed comparison print name, volume and loop instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Heard& h)
{
    return os << "{" << h.name << ", " << h.volume << (h.loop ? ", loop}" : "}");
}

// An engine over a small assets folder: sound/long (1 s), sound/short (0.1 s), SE/tick, SE/pop
// (0.05 s each), and a file that is not a sound.
class AudioPlayback : public ::testing::Test {
protected:
    AudioPlayback() : m_assets("playback")
    {
        m_assets.Write("sound/long.wav", MakeWav(1.0));
        m_assets.Write("sound/short.wav", MakeWav(0.1));
        m_assets.Write("SE/tick.wav", MakeWav(0.05));
        m_assets.Write("SE/pop.wav", MakeWav(0.05));
        // Starts with the RIFF tag but stops before any WAVE header, so it is found and then
        // refused when it is parsed.
        m_assets.Write("SE/broken.wav", {'R', 'I', 'F', 'F', 0, 0});
        m_assets.Write("data/notes.txt", {'h', 'i'});
        EngineConfig config;
        config.assetsDir = m_assets.dir();
        m_engine = std::make_unique<Engine>(config);
        // The sink captures this, so it must be taken out again before the fixture goes away.
        Log::SetSink([this](LogLevel, std::string_view line) { m_log.emplace_back(line); });
    }
    ~AudioPlayback() override
    {
        // The engine goes first while the sink still works, so lines logged during its shutdown
        // have a live m_log to go to. Only then is the sink removed, before the members are
        // destroyed.
        m_engine.reset();
        Log::SetSink({});
    }

    std::vector<Heard> heard() const
    {
        std::vector<Heard> out;
        // Voice numbers are left out, so that expected lists need only what a listener could tell
        // apart.
        for (const AudioPlay& p : Audio::Recording()->plays()) out.push_back({p.name, p.volume, p.loop});
        return out;
    }
    AudioSource* MakeSource()
    {
        GameObject* go = GameObject::Create("Speaker");
        return go->AddComponent<AudioSource>();
    }

    // Declared before the engine, so the assets object is also destroyed after it.
    audiotest::TempAssets m_assets;
    std::unique_ptr<Engine> m_engine;
    std::vector<std::string> m_log;
};

TEST_F(AudioPlayback, ASoundNamedAsWaveIsFoundInItsOggForm)
{
    m_assets.Write("SE/whoosh.ogg", {'O', 'g', 'g', 'S'});
    const auto found = Resources::FindFile("SE/whoosh.wav");
    ASSERT_TRUE(found);
    EXPECT_EQ(std::filesystem::path(*found).filename(), "whoosh.ogg");
    EXPECT_EQ(std::filesystem::path(*Resources::FindFile("SE/tick.ogg")).filename(), "tick.wav");
    EXPECT_FALSE(Resources::FindFile("data/notes.wav")) << "only sounds stand in for each other";
}

TEST_F(AudioPlayback, HeadlessRunsRecordAndClipsLoadOncePerPath)
{
    ASSERT_NE(Audio::Recording(), nullptr);
    EXPECT_TRUE(Audio::Device().silent());

    AudioClip a = AudioClip::Load("sound/long");
    AudioClip b = AudioClip::Load("sound/long");
    // The path may carry its extension or leave it out; this one has it.
    AudioClip c = AudioClip::Load("sound/short.wav");
    ASSERT_TRUE(a.valid());
    // Equality means the same loaded sound, which shows that the second Load did not make another
    // one.
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    EXPECT_EQ(a.name(), "sound/long");
    EXPECT_DOUBLE_EQ(a.length(), 1.0);
    EXPECT_DOUBLE_EQ(c.length(), 0.1);

    // A new device forgets the old one's sounds: an old clip plays nothing rather than another sound.
    Audio::UseRecording();
    EXPECT_FALSE(a.valid());
    EXPECT_TRUE(AudioClip::Load("sound/long").valid());
}

TEST_F(AudioPlayback, MissingOrUnplayableResourcesGiveAnInvalidClipWithALogLine)
{
    struct Case {
        const char* path;
        const char* line;
    };
    const Case cases[] = {
        {"sound/none", "[Audio] no sound resource 'sound/none'"},
        {"../sound/long", "[Audio] no sound resource '../sound/long'"},
        {"data/notes", "[Audio] cannot load sound 'data/notes': not a RIFF WAVE file"},
        {"SE/broken", "[Audio] cannot load sound 'SE/broken': not a RIFF WAVE file"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the comparison below demands exactly one line per failed load.
        m_log.clear();
        EXPECT_FALSE(AudioClip::Load(c.path).valid()) << c.path;
        EXPECT_EQ(m_log, std::vector<std::string>{c.line}) << c.path;
    }
    AudioSource* source = MakeSource();
    source->clip = AudioClip::Load("sound/none");
    // Playing an invalid clip does nothing: the source stays silent and the device records no
    // play.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(heard().empty());
}

TEST_F(AudioPlayback, SourcePlaysOneClipAtATimeAndOneShotsBesideIt)
{
    AudioSource* source = MakeSource();
    source->clip = AudioClip::Load("sound/long");
    source->SetVolume(0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());

    // A second Play starts over and cuts the first off; a one-shot neither stops nor is stopped.
    source->clip = AudioClip::Load("sound/short");
    source->SetVolume(0.1f);
    source->Play();
    // A one-shot's volume is scaled by the source's own: 0.1 * 0.5 = 0.05. Its clip is the long
    // one, so it can outlast the short clip below.
    source->PlayOneShot(AudioClip::Load("sound/long"), 0.5f);
    const std::vector<Heard> expected = {
        {"sound/long", 0.5f, false}, {"sound/short", 0.1f, false}, {"sound/long", 0.05f, false}};
    EXPECT_EQ(heard(), expected);
    const auto& plays = Audio::Recording()->plays();
    // Entry 0 was cut off by the second Play, but its record stays; entry 2 is the one-shot.
    EXPECT_FALSE(Audio::Device().IsPlaying(plays[0].voice));
    EXPECT_TRUE(Audio::Device().IsPlaying(plays[2].voice));

    // The clip sounds for its length in real time, then ends by itself.
    m_engine->StepFrame(0.05);
    EXPECT_TRUE(source->isPlaying());
    // In total 0.11 s have passed, just beyond the 0.1 s clip, while the one-shot of 1 s still has
    // most of its length left.
    m_engine->StepFrame(0.06);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Audio::Device().IsPlaying(plays[2].voice));
}

TEST_F(AudioPlayback, VolumeLoopStopAndDisable)
{
    AudioSource* source = MakeSource();
    source->clip = AudioClip::Load("sound/short");
    source->loop = true;
    // Values outside 0 to 1 go in first and must not affect the last one.
    for (float v : {-1.0f, 2.0f, 0.25f}) source->SetVolume(v);
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);
    source->Play();
    // Three times the clip's length, so without the loop it would be long over.
    m_engine->StepFrame(0.3);
    EXPECT_TRUE(source->isPlaying());  // looping outlasts the clip
    // Changes the sound already playing, not just the next one, so the volume is read back from
    // the voice itself.
    source->SetVolume(0.75f);
    EXPECT_FLOAT_EQ(Audio::Recording()->VolumeOf(Audio::Recording()->plays().back().voice), 0.75f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    // Deactivating the object stops its sound straight away.
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();  // an inactive source stays quiet
    // Two plays came from the active source; the refused one left no record at all.
    EXPECT_EQ(Audio::Recording()->plays().size(), 2u);

    // A copy keeps the clip and settings, but not the sound the original plays.
    source->gameObject().SetActive(true);
    // The original must be sounding when it is copied, or the silent copy would prove nothing.
    source->Play();
    GameObject* copy = GameObject::Instantiate(source->gameObject());
    auto* copied = copy->GetComponent<AudioSource>();
    EXPECT_EQ(copied->clip, source->clip);
    EXPECT_TRUE(copied->loop);
    EXPECT_FLOAT_EQ(copied->volume(), 0.75f);
    EXPECT_FALSE(copied->isPlaying());
}

TEST_F(AudioPlayback, PluginLoadsByNameFromSEAndPlaysById)
{
    SoundEffectPlugin& plugin = SoundEffectPlugin::Current();
    const int32_t tick = plugin.LoadSound("tick");
    const int32_t pop = plugin.LoadSound("pop");
    EXPECT_GT(tick, 0);
    EXPECT_GT(pop, 0);
    EXPECT_NE(tick, pop);
    // Loading a name again returns the number it already has, so callers may load freely.
    EXPECT_EQ(plugin.LoadSound("tick"), tick);
    EXPECT_EQ(plugin.NameOf(pop), "pop");

    m_log.clear();
    EXPECT_EQ(plugin.LoadSound("missing"), 0);
    EXPECT_EQ(plugin.LoadSound(""), 0);
    EXPECT_EQ(m_log.size(), 3u);  // the missing file (the audio line and the plugin's), the empty name
    // Entry 0 is the audio layer's own line; the plugin adds the effect name and the full path
    // after it.
    EXPECT_EQ(m_log[1], "[SoundEffectPlugin] cannot load effect 'missing' from SE/missing.wav");

    // The unknown numbers 0, -1 and 99 are skipped without a record, leaving three plays. Their
    // names keep the SE folder and the extension, which clip names drop.
    for (int32_t id : {pop, 0, -1, 99, tick, tick}) plugin.PlaySound(id);
    const std::vector<Heard> expected = {
        {"SE/pop.wav", 1, false}, {"SE/tick.wav", 1, false}, {"SE/tick.wav", 1, false}};
    EXPECT_EQ(heard(), expected);
    const auto& plays = Audio::Recording()->plays();
    EXPECT_TRUE(Audio::Device().IsPlaying(plays[1].voice));  // both ticks sound at once
    EXPECT_TRUE(Audio::Device().IsPlaying(plays[2].voice));
}

TEST(RecordingDevice, KeepsTheLastPlaysOldestFirstAndFindsEveryVoiceThroughTheSweeps)
{
    double now = 0;
    // The device asks this function for the time, so the test moves its clock by changing now.
    RecordingAudioDevice device([&] { return AudioMoment{0, now}; });
    const SoundId hit = device.LoadSound("SE/bt.wav", MakeWav(0.05));
    const SoundId music = device.LoadSound("bgm/a-rather-long-music-name.wav", MakeWav(0.05));
    // Looping and never stopped during the fill, so this voice stays alive while its entry is
    // pushed out of the record.
    const VoiceId loop = device.Play(music, 0.5f, true);
    // More plays than the record holds, each an ended sound by the time the next starts.
    const long long total = static_cast<long long>(RecordingAudioDevice::MAX_RECORDED) + 5;
    for (long long i = 1; i < total; ++i) {
        now += 0.1;
        device.Play(hit, 1, false);
    }
    // The total goes on counting beyond what the record can hold.
    EXPECT_EQ(device.totalPlays(), total);
    const AudioPlayRecord& record = device.plays();
    ASSERT_EQ(record.size(), RecordingAudioDevice::MAX_RECORDED);
    // Voices are numbered in a row from loop. Dropping five entries removes the loop and four
    // hits, so the oldest left is loop + 5.
    EXPECT_EQ(record.front().voice, loop + 5);  // the first five went
    EXPECT_EQ(record.back().voice, loop + total - 1);
    VoiceId expected = record.front().voice;
    for (const AudioPlay& p : record) {
        ASSERT_EQ(p.voice, expected++);
        ASSERT_EQ(p.name, "SE/bt.wav");
    }
    // Each step added one, so ending just past the newest voice shows no gap and no repeat.
    EXPECT_EQ(expected, loop + total);

    // The loop outlives every sweep of ended voices; the last hit still sounds, and stops.
    EXPECT_TRUE(device.IsPlaying(loop));
    device.SetVolume(loop, 0.25f);
    EXPECT_FLOAT_EQ(device.VolumeOf(loop), 0.25f);
    // The first hit ended long ago and its entry is gone, yet asking about it is still valid and
    // answers false.
    EXPECT_FALSE(device.IsPlaying(loop + 1));
    const VoiceId last = record.back().voice;
    // The clock has not moved since this hit began, so it still sounds until it is stopped by
    // hand.
    EXPECT_TRUE(device.IsPlaying(last));
    device.Stop(last);
    EXPECT_FALSE(device.IsPlaying(last));
    EXPECT_TRUE(device.IsPlaying(loop));

    device.ClearRecord();
    // The reference taken earlier follows the device's own record, so it sees the clearing and the
    // play after it.
    EXPECT_TRUE(record.empty());
    const VoiceId after = device.Play(music, 2, false);
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].voice, after);
    EXPECT_EQ(record[0].name, "bgm/a-rather-long-music-name.wav");
    // The requested volume of 2 is limited to 1 before it is recorded.
    EXPECT_FLOAT_EQ(record[0].volume, 1);
}

TEST_F(AudioPlayback, EveryEngineStartsWithItsOwnDeviceAndPlugin)
{
    const int32_t tick = SoundEffectPlugin::Current().LoadSound("tick");
    SoundEffectPlugin::Current().PlaySound(tick);
    // Read before the engine is reset, because its device must not be used afterwards.
    const uint64_t firstDevice = Audio::Device().serial();
    // The old engine is taken down before the next is built, so the two never exist side by side.
    m_engine.reset();
    EngineConfig config;
    config.assetsDir = m_assets.dir();
    m_engine = std::make_unique<Engine>(config);
    EXPECT_NE(Audio::Device().serial(), firstDevice);
    EXPECT_TRUE(Audio::Recording()->plays().empty());
    // Effect numbers belong to one plugin: the new one does not know a number handed out under the
    // old engine, so effects must be loaded again.
    EXPECT_EQ(SoundEffectPlugin::Current().NameOf(tick), "");
}

}  // namespace
