#include "src/screens/GameSystemMenu.hpp"

#include <vector>

#include "engine/core/Time.hpp"
#include "engine/platform/Vibration.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "src/data/GameSettings.hpp"
#include "src/game/Block.hpp"
#include "src/game/Buzz.hpp"
#include "src/game/BlockManager.hpp"
#include "src/game/InGame.hpp"
#include "src/screens/KeptState.hpp"
#include "src/screens/ScreenSound.hpp"
#include "src/sound/SoundPlayer.hpp"

namespace {
constexpr const char* EFFECTS_ON = "sound_icon1";
constexpr const char* EFFECTS_OFF = "sound_off_icon1";
constexpr const char* MUSIC_ON = "sound_icon";
constexpr const char* MUSIC_OFF = "sound_off_icon";
constexpr const char* AIM_ON = "aim_icon";
constexpr const char* AIM_OFF = "aim_off_icon";
constexpr const char* COLOUR_ON = "colour_icon";
constexpr const char* COLOUR_OFF = "colour_off_icon";
constexpr const char* VIBRATION_ICON = "heart_icon";
constexpr const char* FULL_ON = "fullscreen_icon";
constexpr const char* FULL_OFF = "fullscreen_off_icon";

// A switch's icon, its state in words under its caption, and its icon dimmed while off.
void SetIcon(const zb::Ref<zb::Sprite>& icon, const char* name, bool on)
{
    zb::Sprite* sprite = icon.get();
    if (!sprite) return;
    sprite->SetSpriteName(name);
    sprite->SetAlpha(on ? 1.0f : 0.45f);
    const zb::Transform* button = sprite->transform().parent();
    zb::GameObject* state = button ? button->gameObject().FindChild("State") : nullptr;
    if (zb::Label* words = state ? state->GetComponent<zb::Label>() : nullptr) {
        words->SetText(on ? GameSystemMenu::STATE_ON : GameSystemMenu::STATE_OFF);
        words->SetColor(on ? zb::Color{0.13f, 0.62f, 0.30f, 1} : zb::Color{0.45f, 0.47f, 0.53f, 1});
    }
}
}  // namespace

void GameSystemMenu::OnEnable()
{
    SaveRecords::UserData* user = KeptState::User();
    if (!user) return;
    SetIcon(m_sound, user->sound ? EFFECTS_ON : EFFECTS_OFF, user->sound);
    SetIcon(m_soundBG, user->soundBg ? MUSIC_ON : MUSIC_OFF, user->soundBg);
    if (GameSettings* settings = GameSettings::Instance()) {
        SetIcon(m_aimGuide, settings->m_aimGuide ? AIM_ON : AIM_OFF, settings->m_aimGuide);
        SetIcon(m_colourBlind, settings->m_colourBlind ? COLOUR_ON : COLOUR_OFF, settings->m_colourBlind);
        SetIcon(m_vibration, VIBRATION_ICON, settings->m_vibration);
    }
}

std::function<void(bool)> GameSystemMenu::fullScreen;

void GameSystemMenu::OnButtonFullScreen()
{
    GameSettings* settings = GameSettings::Instance();
    if (!settings || !fullScreen) return;
    ScreenSound::ButtonSound();
    settings->SetFullScreen(!settings->m_fullScreen);
    SetIcon(m_fullScreen, settings->m_fullScreen ? FULL_ON : FULL_OFF, settings->m_fullScreen);
    fullScreen(settings->m_fullScreen);
}

void GameSystemMenu::OnButtonColourBlind()
{
    GameSettings* settings = GameSettings::Instance();
    if (!settings) return;
    ScreenSound::ButtonSound();
    settings->SetColourBlind(!settings->m_colourBlind);
    SetIcon(m_colourBlind, settings->m_colourBlind ? COLOUR_ON : COLOUR_OFF, settings->m_colourBlind);
    // The field under the menu changes at once.
    const BlockManager* blocks = BlockManager::Instance();
    zb::GameObject* rows = blocks ? blocks->m_makePos.get() : nullptr;
    for (size_t i = 0; rows && i < rows->childCount(); ++i)
        if (Block* block = rows->GetChild(i)->GetComponent<Block>()) block->RefreshLook();
}

void GameSystemMenu::OnButtonAimGuide()
{
    GameSettings* settings = GameSettings::Instance();
    if (!settings) return;
    ScreenSound::ButtonSound();
    settings->SetAimGuide(!settings->m_aimGuide);
    SetIcon(m_aimGuide, settings->m_aimGuide ? AIM_ON : AIM_OFF, settings->m_aimGuide);
}

void GameSystemMenu::OnButtonVibration()
{
    GameSettings* settings = GameSettings::Instance();
    if (!settings) return;
    ScreenSound::ButtonSound();
    settings->SetVibration(!settings->m_vibration);
    SetIcon(m_vibration, VIBRATION_ICON, settings->m_vibration);
    if (settings->m_vibration) zb::Vibration::Pulse(Buzz::BREAK_MS);  // what it will feel like
}

void GameSystemMenu::Update()
{
    InGame* game = InGame::Instance();
    // The button looks disabled while the continue offer is up, matching OnButtonPause, which
    // turns presses away then.
    DimPauseButton(game && game->m_gameOver && game->m_gameOver->activeSelf());
    // Counts frames, not seconds: from 2, the first Update leaves 1 and the second reaches 0 and
    // stops time. At 0 this block is skipped, so the time scale is set once and a later resume is
    // not undone.
    if (m_pauseTime > 0) {
        --m_pauseTime;
        if (m_pauseTime == 0) zb::Time::SetTimeScale(0);
    }
}

void GameSystemMenu::DimPauseButton(bool dimmed)
{
    // The sprites are gathered and coloured only when the state changes, not on every frame.
    if (dimmed == m_pauseDimmed) return;
    m_pauseDimmed = dimmed;
    zb::GameObject* button = m_close.get();
    if (!button) return;
    std::vector<zb::Sprite*> sprites;
    button->GetComponentsInChildren<zb::Sprite>(sprites, true);
    for (zb::Sprite* sprite : sprites) sprite->SetColor(dimmed ? PAUSE_DIMMED : zb::Color::White());
}

void GameSystemMenu::OnButtonPause()
{
    // Already open: the time scale is 0 or about to be, and keeping it as the speed to resume
    // would leave the game frozen after resume.
    if (m_isPause) return;
    InGame* game = InGame::Instance();
    if (game) {
        game->m_oldTimeScale = zb::Time::timeScale();
        // The continue offer cannot be paused away.
        if (game->m_gameOver && game->m_gameOver->activeSelf()) return;
    }
    ScreenSound::ButtonSound();
    OpenMenu();
}

void GameSystemMenu::OpenMenu()
{
    if (zb::GameObject* button = m_fullScreenButton.get()) button->SetActive(bool(fullScreen));
    if (const GameSettings* settings = GameSettings::Instance())
        SetIcon(m_fullScreen, settings->m_fullScreen ? FULL_ON : FULL_OFF, settings->m_fullScreen);
    if (m_open) m_open->SetActive(true);
    if (m_close) m_close->SetActive(false);
    m_isPause = true;
    m_pauseTime = 2;
}

void GameSystemMenu::OnApplicationPause(bool paused)
{
    InGame* game = InGame::Instance();
    if (!paused || m_isPause || !game || game->m_mode != InGame::PLAY) return;
    if (game->m_gameOver && game->m_gameOver->activeSelf()) return;  // the continue offer waits as it is
    game->m_oldTimeScale = zb::Time::timeScale();
    OpenMenu();
}

// Zeroing m_pauseTime calls off a stop still to come: if the menu closed with the count at 1, the
// next Update would freeze the game with no menu open. The time scale is left to the caller.
void GameSystemMenu::CloseMenu()
{
    if (m_open) m_open->SetActive(false);
    if (m_close) m_close->SetActive(true);
    m_isPause = false;
    m_pauseTime = 0;
}

void GameSystemMenu::OnButtonRelease()
{
    ScreenSound::ButtonSound();
    CloseMenu();
    InGame* game = InGame::Instance();
    zb::Time::SetTimeScale(game ? game->m_oldTimeScale : 1.0f);
}

void GameSystemMenu::OnButtonTitle()
{
    ScreenSound::ButtonSound();
    CloseMenu();
    zb::Time::SetTimeScale(1);
    if (InGame* game = InGame::Instance()) game->GoMain();
}

void GameSystemMenu::OnButtonSound()
{
    SaveRecords::UserData* user = KeptState::User();
    if (!user) return;
    // The click sounds on either way: the last effect before the silence, or the first after it.
    if (user->sound) {
        ScreenSound::ButtonSound();
        user->sound = false;
        SetIcon(m_sound, EFFECTS_OFF, false);
    } else {
        user->sound = true;
        SetIcon(m_sound, EFFECTS_ON, true);
        ScreenSound::ButtonSound();
    }
}

void GameSystemMenu::OnButtonSoundBG()
{
    SaveRecords::UserData* user = KeptState::User();
    if (!user) return;
    SoundPlayer* sound = SoundPlayer::Instance();
    ScreenSound::ButtonSound();
    if (user->soundBg) {
        if (sound) sound->StopBg();
        user->soundBg = false;
        SetIcon(m_soundBG, MUSIC_OFF, false);
    } else {
        user->soundBg = true;
        SetIcon(m_soundBG, MUSIC_ON, true);
        if (sound) sound->PlayBg(BG_SOUND::NOMAL);
    }
}

void GameSystemMenu::VisitRefs(const zb::RefVisitor& v)
{
    v(m_open);
    v(m_close);
    v(m_sound);
    v(m_soundBG);
    v(m_aimGuide);
    v(m_colourBlind);
    v(m_vibration);
    v(m_fullScreenButton);
    v(m_fullScreen);
}

const zb::OperationTable& GameSystemMenu::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<GameSystemMenu>({
        {"OnButtonPause", &GameSystemMenu::OnButtonPause},
        {"OnButtonRelease", &GameSystemMenu::OnButtonRelease},
        {"OnButtonSound", &GameSystemMenu::OnButtonSound},
        {"OnButtonSoundBG", &GameSystemMenu::OnButtonSoundBG},
        {"OnButtonAimGuide", &GameSystemMenu::OnButtonAimGuide},
        {"OnButtonColourBlind", &GameSystemMenu::OnButtonColourBlind},
        {"OnButtonVibration", &GameSystemMenu::OnButtonVibration},
        {"OnButtonFullScreen", &GameSystemMenu::OnButtonFullScreen},
        {"OnButtonTitle", &GameSystemMenu::OnButtonTitle},
        {"CloseMenu", &GameSystemMenu::CloseMenu},
    });
    return table;
}
