#include "src/screens/ScreenSound.hpp"

#include "src/sound/EFF_SOUND.hpp"
#include "src/sound/SoundPlayer.hpp"

void ScreenSound::ButtonSound()
{
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlayClick();
}

void ScreenSound::GachaSound()
{
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->NubisEffPlay(EFF_SOUND::GACHA, 0.1f);
}
