#include "src/screens/KeyboardControls.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Button.hpp"
#include "src/game/InGame.hpp"
#include "src/screens/GameSystemMenu.hpp"
#include "src/screens/ScreenCalls.hpp"

std::function<void()> KeyboardControls::leave;

namespace {
bool Shown(const zb::Ref<zb::GameObject>& o) { return o && o->activeInHierarchy(); }
}  // namespace

void KeyboardControls::Update()
{
    using zb::Input;
    using zb::Key;
    if (m_quitArmed > 0) {
        m_quitArmed -= zb::Time::unscaledDeltaTime();
        if (m_quitArmed <= 0 || !Shown(m_title))
            if (zb::GameObject* hint = m_quitHint.get()) hint->SetActive(false);
    }
    if (Input::GetKeyDown(Key::Escape)) Escape();

    InGame* game = InGame::Instance();
    if (!game || !Shown(m_game)) return;
    const float dt = zb::Time::unscaledDeltaTime();
    const bool left = Input::GetKey(Key::Left) || Input::GetKey(Key::A);
    const bool right = Input::GetKey(Key::Right) || Input::GetKey(Key::D);
    if (left != right) game->TurnAim((left ? 1.0f : -1.0f) * InGame::KEY_TURN_SPEED * dt);
    if (Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Enter)) game->FireAim();
    GameSystemMenu* menu = GameSystemMenu::Instance();
    const bool paused = menu && menu->m_isPause;
    if (Input::GetKeyDown(Key::F) && !paused && game->m_mode == InGame::PLAY) {
        ScreenCalls::ButtonSound();
        game->OnButtonFast();
    }
    if (Input::GetKeyDown(Key::R) && !paused) game->OnButtonRecall();
}

void KeyboardControls::Escape()
{
    for (auto& ref : m_backButtons)
        if (zb::GameObject* back = ref.get(); back && back->activeInHierarchy() && zb::Button::ClickOn(*back)) return;

    if (Shown(m_game)) {
        GameSystemMenu* menu = GameSystemMenu::Instance();
        if (!menu) return;
        if (menu->m_isPause)
            menu->OnButtonRelease();
        else if (InGame* game = InGame::Instance(); game && game->m_mode == InGame::PLAY)
            menu->OnButtonPause();
        return;
    }
    if (Shown(m_title)) {
        if (m_quitArmed > 0) {
            m_quitArmed = 0;
            if (zb::GameObject* hint = m_quitHint.get()) hint->SetActive(false);
            if (leave)
                leave();
            else
                zb::Engine::Current().Quit();
            return;
        }
        m_quitArmed = QUIT_WINDOW_SECONDS;
        if (zb::GameObject* hint = m_quitHint.get()) hint->SetActive(true);
    }
}

void KeyboardControls::VisitRefs(const zb::RefVisitor& v)
{
    v.Each(m_backButtons);
    v(m_title);
    v(m_game);
    v(m_quitHint);
}
