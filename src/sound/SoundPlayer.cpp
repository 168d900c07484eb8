#include "src/sound/SoundPlayer.hpp"

#include "engine/core/OperationTable.hpp"

#include "engine/audio/SoundEffectPlugin.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "src/data/SaveData.hpp"

// Gathers the separate id fields into an array of pointers, so that Start can fill them and
// PlayEff read them by index. The order has to match EFF_NAMES.
std::array<int32_t*, SoundPlayer::EFF_COUNT> SoundPlayer::Ids()
{
    return {&soundId1, &soundId2, &soundId3, &soundId4, &soundId5, &soundId6, &soundId7};
}

bool SoundPlayer::EffectsOn()
{
    // While the save is shutting down (the app quitting) there is no switch to read: stay quiet.
    SaveData* save = SaveData::Instance();
    return save && save->save.user.sound;
}

void SoundPlayer::Start()
{
    zb::SoundEffectPlugin& plugin = zb::SoundEffectPlugin::Current();
    auto ids = Ids();
    for (int i = 0; i < EFF_COUNT; ++i) *ids[i] = plugin.LoadSound(EFF_NAMES[i]);
}

bool SoundPlayer::MusicOn()
{
    SaveData* save = SaveData::Instance();
    return save && save->save.user.soundBg;
}

void SoundPlayer::Update()
{
    // Counted down before the music check, whose early return would otherwise freeze the throttle
    // while music is off.
    m_wait -= zb::Time::deltaTime();
    if (!MusicOn()) {
        if (m_musicPlaying) StopBg();
        return;
    }
    const zb::GameObject* game = m_gamePanel.get();
    const BG_SOUND wanted = game && game->activeInHierarchy() ? BG_SOUND::NOMAL : BG_SOUND::TITLE;
    // When PlayBg finds no source or no valid clip it leaves both fields alone, so this condition
    // still holds and the start is tried again on the next frame.
    if (!m_musicPlaying || m_piece != wanted) PlayBg(wanted);
}

void SoundPlayer::SoundEff(int index)
{
    m_wait = EFF_INTERVAL;
    // The throttle is armed even when silent, so turning effects on cannot let a burst through.
    if (!EffectsOn()) return;
    if (index < 0 || index >= EFF_COUNT) return;
    zb::SoundEffectPlugin::Current().PlaySound(*Ids()[index]);
}

void SoundPlayer::PlayClick()
{
    m_wait = EFF_INTERVAL;
    if (!EffectsOn()) return;
    zb::SoundEffectPlugin::Current().PlaySound(*Ids()[EFF_BUTTON]);
}

void SoundPlayer::NubisEffPlay(EFF_SOUND index, float vol)
{
    if (!EffectsOn()) return;
    const auto i = static_cast<int32_t>(index);
    // The clip list is filled when the scene is authored and may be shorter than the enum, so the
    // index is tested against its real size.
    if (i < 0 || static_cast<size_t>(i) >= m_eff.size()) {
        zb::Log::Warning("[SoundPlayer] no effect clip " + std::to_string(i) + " (the player holds " +
                         std::to_string(m_eff.size()) + ")");
        return;
    }
    zb::AudioSource* source = m_nubisPlayerEff.get();
    if (!source) {
        zb::Log::Warning("[SoundPlayer] no audio source for the effect clips");
        return;
    }
    source->clip = m_eff[static_cast<size_t>(i)];
    source->loop = false;
    source->SetVolume(vol);
    source->Play();
}

void SoundPlayer::PlayNewBest(float vol)
{
    zb::AudioSource* source = m_nubisPlayerEff.get();
    if (!EffectsOn() || !source || !m_newBest.valid()) return;
    source->clip = m_newBest;
    source->loop = false;
    source->SetVolume(vol);
    source->Play();
}

void SoundPlayer::PlayBg(BG_SOUND index)
{
    if (!MusicOn()) return;
    zb::AudioSource* source = m_nubisPlayerBG.get();
    const zb::AudioClip& clip = index == BG_SOUND::TITLE ? m_bgTitle : m_bg;
    if (!source || !clip.valid()) return;
    m_piece = index;
    m_musicPlaying = true;
    // The state is recorded before this return, so a source already sounding the clip is taken
    // over without restarting the loop from its beginning.
    if (source->isPlaying() && source->clip == clip) return;
    source->clip = clip;
    source->loop = true;
    source->SetVolume(MUSIC_VOLUME);
    source->Play();
}

void SoundPlayer::StopBg()
{
    // Cleared even without a source. While the music switch is on, the next Update starts the
    // music again.
    m_musicPlaying = false;
    if (zb::AudioSource* source = m_nubisPlayerBG.get()) source->Stop();
}

void SoundPlayer::VisitRefs(const zb::RefVisitor& v)
{
    v(m_nubisPlayerBG);
    v(m_nubisPlayerEff);
    v(m_gamePanel);
}

const zb::OperationTable& SoundPlayer::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<SoundPlayer>({
        {"PlayEff", &SoundPlayer::PlayEff},
        {"NubisEffPlay", &SoundPlayer::NubisEffPlay},
        {"PlayBg", &SoundPlayer::PlayBg},
        {"StopBg", &SoundPlayer::StopBg},
    });
    return table;
}
