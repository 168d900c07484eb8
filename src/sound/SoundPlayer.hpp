#pragma once
// The one place the game makes sound. Two ways to play:
//  - PlayEff(index): seven short effects kept in the phone's sound-effect plugin, loaded before
//    the first frame. All seven share one throttle: after a request, further requests are dropped
//    for 0.1 s of game time, so a volley hitting a dozen blocks in a frame ticks once rather than
//    twelve times over itself. The throttle runs on scaled time and so stands still while the
//    game is paused (time scale 0).
//  - NubisEffPlay(clip, volume): the three longer clips, played through one audio source, so a
//    new one cuts off the one still sounding. Not throttled.
// Both are silent while the player has switched effects off (UserData.sound). Effect 6 is the
// button click, played first by every button handler.
//
// Index:  0 "add", 1 "Ball", 2 "ruby", 3 "ball03" (block hit), 4 "ball09" (bomb),
//         5 "ball10", 6 "bt" (button); each is the packed file SE/<name>.wav.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "src/framework/Singleton.hpp"
#include "src/sound/BG_SOUND.hpp"
#include "src/sound/EFF_SOUND.hpp"

class SoundPlayer : public Singleton<SoundPlayer> {
    ZB_COMPONENT(SoundPlayer)
public:
    const zb::OperationTable& Operations() const override;
    // Set when the scene is authored.
    zb::AudioClip m_bg;                         // the game's music loop (NOMAL)
    zb::AudioClip m_bgTitle;                    // the title's music loop (TITLE)
    zb::Ref<zb::AudioSource> m_nubisPlayerBG;   // the source the music loops through
    zb::Ref<zb::GameObject> m_gamePanel;        // while it is shown the game's loop plays, else the title's
    std::vector<zb::AudioClip> m_eff;           // indexed by EFF_SOUND
    zb::Ref<zb::AudioSource> m_nubisPlayerEff;  // the source NubisEffPlay plays through
    zb::AudioClip m_newBest;                    // the fanfare of a new best score

    // The new best's fanfare through the effect clips' source, when effects are on.
    void PlayNewBest(float vol);

    // The plugin's ids of the seven effects, in index order (0 until loaded, or if loading failed).
    int32_t soundId1 = 0;
    int32_t soundId2 = 0;
    int32_t soundId3 = 0;
    int32_t soundId4 = 0;
    int32_t soundId5 = 0;
    int32_t soundId6 = 0;
    int32_t soundId7 = 0;
    // Seconds of game time before PlayEff may sound again; starts armed, so the first 0.1 s after
    // the player is made are quiet. Not clamped: it keeps running below zero.
    float m_wait = 0.1f;

    static constexpr float EFF_INTERVAL = 0.1f;
    // The seven effects by index, each named for when the game plays it (or for its file when
    // nothing plays it).
    enum EFF_ID : int {
        EFF_ADD = 0,
        EFF_BALL = 1,
        EFF_RUBY = 2,
        EFF_BLOCK_HIT = 3,
        EFF_BOMB = 4,
        EFF_BALL10 = 5,
        EFF_BUTTON = 6,
        EFF_COUNT = 7,
    };
    static constexpr std::array<std::string_view, EFF_COUNT> EFF_NAMES = {"add",    "Ball",   "ruby", "ball03",
                                                                          "ball09", "ball10", "bt"};

    // Inline while the throttle holds: a volley's hits ask for an effect hundreds of times a step.
    void PlayEff(int index)
    {
        if (m_wait > 0) return;
        SoundEff(index);
    }
    // The button click (EFF_BUTTON) a player's press asks for: never swallowed by the throttle
    // that keeps a volley's hits apart (a press during a volley, or under the pause menu where
    // game time stands still, would otherwise be silent), though it arms it like any effect.
    void PlayClick();
    void NubisEffPlay(EFF_SOUND index, float vol);
    // Music: while the music switch (UserData.soundBg) is on, the piece for the screen shown
    // loops through m_nubisPlayerBG at MUSIC_VOLUME; the switch is obeyed at once. PlayBg starts a
    // piece (nothing while the switch is off), StopBg stops the music.
    static constexpr float MUSIC_VOLUME = 0.35f;
    void PlayBg(BG_SOUND index);
    void StopBg();
    bool musicPlaying() const { return m_musicPlaying; }
    BG_SOUND musicPiece() const { return m_piece; }

    void Start() override;
    void Update() override;
    void VisitRefs(const zb::RefVisitor& v) override;

private:
    void SoundEff(int index);  // PlayEff past its throttle
    std::array<int32_t*, EFF_COUNT> Ids();
    static bool EffectsOn();
    static bool MusicOn();
    bool m_musicPlaying = false;
    BG_SOUND m_piece = BG_SOUND::NOMAL;
};
