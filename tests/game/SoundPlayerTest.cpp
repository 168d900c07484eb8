// The sound player as the game uses it, heard through the headless run's recording device: the
// seven plugin effects with their shared throttle on game time, the three clips through one
// source, and the effects switch. It plays the game's own packed sounds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/RecordingAudioDevice.hpp"
#include "engine/audio/SoundEffectPlugin.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "src/data/SaveData.hpp"
#include "src/sound/SoundPlayer.hpp"
#include "ProcessTag.hpp"

using namespace zb;

namespace {

// Equality is member by member and exact on the volume, so expected values must be the very floats
// the device records.
struct Heard {
    std::string name;
    float volume;
    bool operator==(const Heard&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Heard& h) { return os << "{" << h.name << ", " << h.volume << "}"; }

// A sound player authored as the scene has it: the three clips and the source they play through.
class SoundPlayerTest : public ::testing::Test {
protected:
    SoundPlayerTest() : m_dataDir(std::filesystem::temp_directory_path() / ("zimbal-sound-" + ProcessTag()))
    {
        std::filesystem::remove_all(m_dataDir);
        EngineConfig config;
        config.dataDir = m_dataDir.string();
        config.assetsDir = ZIMBAL_ASSETS_DIR;
        m_engine = std::make_unique<Engine>(config);
        // The sink is in place before the clips are loaded, so a failed load ends up in m_log. It
        // captures this and therefore has to be taken out before the fixture is gone.
        Log::SetSink([this](LogLevel, std::string_view line) { m_log.emplace_back(line); });

        GameObject* go = GameObject::Create("SoundPlayer");
        m_player = go->AddComponent<SoundPlayer>();
        m_source = GameObject::Create("Eff", go)->AddComponent<AudioSource>();
        m_player->m_nubisPlayerEff = m_source;
        // The order is the index of EFF_SOUND: EAT is 0, END is 1 and GACHA is 2. Another order
        // would play the wrong clip.
        for (const char* clip : {"sound/eat", "sound/end", "sound/gacha"})
            m_player->m_eff.push_back(AudioClip::Load(clip));
        // A step of zero seconds lets Start run without any game time passing, so the throttle is
        // still armed when a test begins.
        m_engine->StepFrame(0);  // Start: the seven effects are loaded
    }
    ~SoundPlayerTest() override
    {
        // The engine is destroyed while the sink and m_log still exist, so lines logged during
        // shutdown have somewhere to go.
        m_engine.reset();
        Log::SetSink({});
        std::error_code ignored;
        std::filesystem::remove_all(m_dataDir, ignored);
    }

    // Writes the saved setting directly; the player is not told, so these tests rely on it reading
    // the setting at each request.
    static void SetEffects(bool on) { SaveData::Instance()->save.user.sound = on; }
    // Everything recorded since the last ClearRecord, in the order it was played. The looping flag
    // and the voice are left out, so tests that need them read the plays themselves.
    std::vector<Heard> heard() const
    {
        std::vector<Heard> out;
        for (const AudioPlay& p : Audio::Recording()->plays()) out.push_back({p.name, p.volume});
        return out;
    }

    std::filesystem::path m_dataDir;
    std::unique_ptr<Engine> m_engine;
    std::vector<std::string> m_log;
    SoundPlayer* m_player = nullptr;
    AudioSource* m_source = nullptr;
};

// The order of the names ties each soundId field to its file, and the PlayEff cases below rely on
// the same order: index 0 is "add" and index 6 is "bt".
TEST_F(SoundPlayerTest, LoadsTheSevenEffectsInOrderAndHoldsTheThreeClips)
{
    const int32_t ids[] = {m_player->soundId1, m_player->soundId2, m_player->soundId3, m_player->soundId4,
                           m_player->soundId5, m_player->soundId6, m_player->soundId7};
    const char* names[] = {"add", "Ball", "ruby", "ball03", "ball09", "ball10", "bt"};
    std::set<int32_t> distinct;
    for (int i = 0; i < 7; ++i) {
        EXPECT_GT(ids[i], 0) << names[i];
        EXPECT_EQ(SoundEffectPlugin::Current().NameOf(ids[i]), names[i]);
        // Seven distinct ids rule out two fields sharing one loaded effect.
        distinct.insert(ids[i]);
    }
    EXPECT_EQ(distinct.size(), 7u);
    for (const AudioClip& clip : m_player->m_eff) EXPECT_TRUE(clip.valid()) << clip.name();
    // The message is evaluated only when the check fails, and then m_log has a first line to show.
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

// Each case is a small script run against the one player, and only the names that reach the device
// are compared. The rule under test: a request that finds the throttle run down arms it again for
// 0.1 s of game time, while a request that finds it armed is dropped and does not extend it.
TEST_F(SoundPlayerTest, EffectsShareOneThrottleOnGameTime)
{
    enum class Op { Wait, Eff, Off, On, Scale };
    // The value is seconds for Wait, an index for Eff and a factor for Scale; Off and On leave it
    // at 0.
    struct Step {
        Op op;
        float value = 0;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> heard;
    };
    // In the first case the requests fall at 0, 0.05 and 0.11 s, and only the last is past 0.1 s;
    // had the one at 0.05 s armed the throttle anew, it would be silent too. In the paused case
    // 0.6 s of waiting adds no game time, so the throttle still needs the 0.05 + 0.06 s that
    // follow. At triple speed a wait of 0.04 s counts as 0.12 s, which is enough.
    const Case cases[] = {
        {"quiet for the first 0.1 s",
         {{Op::Eff, 6}, {Op::Wait, 0.05f}, {Op::Eff, 6}, {Op::Wait, 0.06f}, {Op::Eff, 6}},
         {"SE/bt.wav"}},
        {"one effect per 0.1 s, whatever the index",
         {{Op::Wait, 0.2f},
          {Op::Eff, 3},
          {Op::Wait, 0.05f},
          {Op::Eff, 4},
          {Op::Eff, 6},
          {Op::Wait, 0.06f},
          {Op::Eff, 4}},
         {"SE/ball03.wav", "SE/ball09.wav"}},
        {"a silent request still arms the throttle",
         {{Op::Wait, 0.2f},
          {Op::Off},
          {Op::Eff, 6},
          {Op::On},
          {Op::Wait, 0.05f},
          {Op::Eff, 6},
          {Op::Wait, 0.06f},
          {Op::Eff, 6}},
         {"SE/bt.wav"}},
        {"paused time keeps an armed throttle armed",
         {{Op::Wait, 0.2f},
          {Op::Eff, 3},
          {Op::Scale, 0},
          {Op::Wait, 0.3f},
          {Op::Wait, 0.3f},
          {Op::Eff, 6},
          {Op::Scale, 1},
          {Op::Wait, 0.05f},
          {Op::Eff, 6},
          {Op::Wait, 0.06f},
          {Op::Eff, 6}},
         {"SE/ball03.wav", "SE/bt.wav"}},
        {"at triple speed the throttle runs three times as fast",
         {{Op::Wait, 0.2f}, {Op::Eff, 6}, {Op::Scale, 3}, {Op::Wait, 0.04f}, {Op::Eff, 6}},
         {"SE/bt.wav", "SE/bt.wav"}},
        {"an index outside 0-6 plays nothing but arms the throttle",
         {{Op::Wait, 0.2f},
          {Op::Eff, 7},
          {Op::Eff, 6},
          {Op::Wait, 0.11f},
          {Op::Eff, -1},
          {Op::Wait, 0.05f},
          {Op::Eff, 6},
          {Op::Wait, 0.06f},
          {Op::Eff, 6}},
         {"SE/bt.wav"}},
        {"every index its own effect",
         {{Op::Wait, 0.11f},
          {Op::Eff, 0},
          {Op::Wait, 0.11f},
          {Op::Eff, 1},
          {Op::Wait, 0.11f},
          {Op::Eff, 2},
          {Op::Wait, 0.11f},
          {Op::Eff, 3},
          {Op::Wait, 0.11f},
          {Op::Eff, 4},
          {Op::Wait, 0.11f},
          {Op::Eff, 5},
          {Op::Wait, 0.11f},
          {Op::Eff, 6}},
         {"SE/add.wav", "SE/Ball.wav", "SE/ruby.wav", "SE/ball03.wav", "SE/ball09.wav", "SE/ball10.wav", "SE/bt.wav"}},
        {"effects off: nothing", {{Op::Off}, {Op::Wait, 0.2f}, {Op::Eff, 6}, {Op::Wait, 0.2f}, {Op::Eff, 3}}, {}},
    };
    for (const Case& c : cases) {
        // A fresh player each case: the throttle starts armed.
        m_player->m_wait = 0.1f;
        // Cases can end with the time scale at 3 or the effects off, so both are put back before
        // the next one starts.
        Time::SetTimeScale(1);
        SetEffects(true);
        Audio::Recording()->ClearRecord();
        for (const Step& s : c.steps) {
            switch (s.op) {
                case Op::Wait:
                    // The step is given in unscaled seconds; the time scale set by Scale decides
                    // how much of it reaches the throttle.
                    m_engine->StepFrame(s.value);
                    break;
                case Op::Eff:
                    // The index travels as a float in the step, and small whole numbers such as -1
                    // and 7 survive the cast exactly.
                    m_player->PlayEff(static_cast<int>(s.value));
                    break;
                case Op::Off:
                    SetEffects(false);
                    break;
                case Op::On:
                    SetEffects(true);
                    break;
                case Op::Scale:
                    Time::SetTimeScale(s.value);
                    break;
            }
        }
        std::vector<std::string> names;
        for (const Heard& h : heard()) {
            names.push_back(h.name);
            EXPECT_FLOAT_EQ(h.volume, 1.0f) << c.what;
        }
        EXPECT_EQ(names, c.heard) << c.what;
    }
}

// These clips take a route apart from PlayEff: they skip the throttle, carry their own volume and
// share a single source.
TEST_F(SoundPlayerTest, ClipsPlayThroughOneSourceAtTheGivenVolumeUnthrottled)
{
    m_source->loop = true;  // whatever the source was left at, a clip plays once
    // The throttle is armed (the player was just made): the clips do not care.
    m_player->NubisEffPlay(EFF_SOUND::EAT, 0.1f);
    // The first voice is remembered now because later plays add to the record, and the check
    // further down needs to ask about this one.
    const VoiceId eat = Audio::Recording()->plays().back().voice;
    m_player->NubisEffPlay(EFF_SOUND::END, 0.1f);
    m_player->NubisEffPlay(EFF_SOUND::GACHA, 0.5f);
    // A volume above 1 is held at 1, so 1.5 is recorded as 1.0.
    m_player->NubisEffPlay(EFF_SOUND::END, 1.5f);
    const std::vector<Heard> expected = {
        {"sound/eat", 0.1f}, {"sound/end", 0.1f}, {"sound/gacha", 0.5f}, {"sound/end", 1.0f}};
    EXPECT_EQ(heard(), expected);
    for (const AudioPlay& p : Audio::Recording()->plays()) EXPECT_FALSE(p.loop) << p.name;
    // One source: each clip cut the previous one off.
    EXPECT_FALSE(Audio::Device().IsPlaying(eat));
    EXPECT_TRUE(m_source->isPlaying());
    // The source keeps the clip played last, which was END, index 1.
    EXPECT_EQ(m_source->clip, m_player->m_eff[1]);

    Audio::Recording()->ClearRecord();
    SetEffects(false);
    // The effects switch silences the clips as well as the throttled effects.
    m_player->NubisEffPlay(EFF_SOUND::EAT, 0.1f);
    EXPECT_TRUE(heard().empty());
    // Music has no say over effects, and the music calls make no sound.
    SetEffects(true);
    SaveData::Instance()->save.user.soundBg = false;
    // Both music calls run with the effects on, so a sound from either would show up in the record
    // beside the one expected clip.
    m_player->PlayBg(BG_SOUND::NOMAL);
    m_player->StopBg();
    m_player->NubisEffPlay(EFF_SOUND::GACHA, 0.1f);
    EXPECT_EQ(heard(), (std::vector<Heard>{{"sound/gacha", 0.1f}}));
}

TEST_F(SoundPlayerTest, MissingClipOrSourceIsLoggedAndSilent)
{
    // Starts from an empty log, since the whole list of lines is compared at the end.
    m_log.clear();
    Audio::Recording()->ClearRecord();
    // Dropping the third clip puts GACHA, index 2, just past the end; the cast -1 below tests the
    // other side of the range.
    m_player->m_eff.resize(2);
    m_player->NubisEffPlay(EFF_SOUND::GACHA, 0.1f);
    m_player->NubisEffPlay(static_cast<EFF_SOUND>(-1), 0.1f);
    // EAT is still a valid index, so the missing source is the only reason left for the third
    // request to stay silent.
    m_player->m_nubisPlayerEff = nullptr;
    m_player->NubisEffPlay(EFF_SOUND::EAT, 0.1f);
    EXPECT_TRUE(heard().empty());
    const std::vector<std::string> expected = {"[SoundPlayer] no effect clip 2 (the player holds 2)",
                                               "[SoundPlayer] no effect clip -1 (the player holds 2)",
                                               "[SoundPlayer] no audio source for the effect clips"};
    EXPECT_EQ(m_log, expected);
}

}  // namespace
