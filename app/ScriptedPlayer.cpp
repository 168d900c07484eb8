/*
 * Clicks buttons found by their scene path and, called once a frame, brings the game from its
 * title into play, with the frame count kept by the caller.
 */
#include "app/ScriptedPlayer.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "src/game/InGame.hpp"

bool ScriptedPlayer::Press(const char* path)
{
    zb::GameObject* object = zb::GameObject::Find(path);
    return object && zb::Button::ClickOn(*object);
}

bool ScriptedPlayer::StartFromTitle(int& waitFrames)
{
    const InGame* game = InGame::Instance();
    if (!game) return false;
    if (game->m_mode == InGame::PLAY) return true;
    if (game->m_mode == InGame::STATY && ++waitFrames >= BUTTON_FRAMES) {
        // Cleared whether or not the press works, so another try follows after BUTTON_FRAMES more
        // frames.
        waitFrames = 0;
        if (!Press("UI Root/Title/PlayButton")) zb::Log::Warning("[ScriptedPlayer] no play button on the screen");
    }
    return false;
}
