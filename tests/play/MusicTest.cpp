// The music as the player hears it, through the headless run's recording audio device: the
// title's loop on the title, the game's loop in play, both at the music level, and the music
// switch obeyed at once and kept; a soft launch sound when a volley starts.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/audio/RecordingAudioDevice.hpp"
#include "engine/core/Log.hpp"
#include "src/data/SaveData.hpp"
#include "src/sound/SoundPlayer.hpp"
#include "tests/play/GameSteps.hpp"

namespace {
const char* MUSIC_SWITCH = "UI Root/Game/SystemMenu/Menu/Card/MusicButton";

// The music voices sounding now, by file.
std::vector<std::string> MusicSounding()
{
    std::vector<std::string> out;
    for (const zb::AudioPlay& p : zb::Audio::Recording()->plays())
        if (p.loop && zb::Audio::Device().IsPlaying(p.voice)) {
            EXPECT_FLOAT_EQ(zb::Audio::Recording()->VolumeOf(p.voice), SoundPlayer::MUSIC_VOLUME) << p.name;
            out.push_back(p.name);
        }
    return out;
}

int Plays(const std::string& name)
{
    int n = 0;
    for (const zb::AudioPlay& p : zb::Audio::Recording()->plays()) n += p.name == name;
    return n;
}
}  // namespace

TEST(Music, TitleAndPlayLoopsAndTheSwitchObeyedAtOnce)
{
    zb::Log::SetEnabled(false);
    PlayFixture game(7);
    game.Frames(2);
    EXPECT_EQ(MusicSounding(), std::vector<std::string>{"music/title"});

    steps::StartGame(game);
    EXPECT_EQ(MusicSounding(), std::vector<std::string>{"music/play"});
    game.Seconds(70.0f);  // longer than the 64 s loop: it goes round
    EXPECT_EQ(MusicSounding(), std::vector<std::string>{"music/play"});

    game.Click("UI Root/Game/SystemMenu/PauseButton");
    game.Click(MUSIC_SWITCH);
    EXPECT_TRUE(MusicSounding().empty());  // in the same frame, with game time stopped
    game.Frames(3);
    EXPECT_TRUE(MusicSounding().empty());
    game.Click(MUSIC_SWITCH);
    EXPECT_EQ(MusicSounding(), std::vector<std::string>{"music/play"});
    game.Click(MUSIC_SWITCH);
    game.Click("UI Root/Game/SystemMenu/Menu/Card/ResumeButton");

    // A volley starts with the soft launch sound.
    game.Seconds(0.5f);
    const int launches = Plays("SE/Ball.wav");
    steps::Fire(game, {-100, 400});
    EXPECT_EQ(Plays("SE/Ball.wav"), launches + 1);

    // Switched off, it stays off on the next start (written with the save after the turn), on
    // the title too.
    const int rows = BlockManager::Instance()->makeCount;
    ASSERT_TRUE(game.FramesUntil([&] { return BlockManager::Instance()->makeCount > rows; }, 30.0f));
    game.Seconds(1.0f);
    game.Restart();
    game.Frames(5);
    EXPECT_FALSE(SaveData::Instance()->save.user.soundBg);
    EXPECT_TRUE(MusicSounding().empty());
}
