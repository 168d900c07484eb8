#include "src/screens/KeyboardControls.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "engine/services/PlatformOverlay.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Sprite.hpp"
#include "src/game/InGame.hpp"
#include "src/screens/GameSystemMenu.hpp"
#include "src/screens/ScreenSound.hpp"

std::function<void()> KeyboardControls::leave;

namespace {
bool Shown(const zb::Ref<zb::GameObject>& o) { return o && o->activeInHierarchy(); }
bool Pressable(const zb::Ref<zb::GameObject>& o)
{
    if (!Shown(o)) return false;
    const zb::Button* button = o->GetComponent<zb::Button>();
    return button && button->isEnabled();
}
}  // namespace

const KeyboardControls::FocusList* KeyboardControls::ActiveList()
{
    for (const FocusList& list : m_focus)
        if (Shown(list.screen)) return &list;
    return nullptr;
}

zb::GameObject* KeyboardControls::Focused() { return ActiveList() && Pressable(m_focused) ? m_focused.get() : nullptr; }

void KeyboardControls::MoveFocus(const FocusList& list, int step)
{
    const int n = static_cast<int>(list.buttons.size());
    if (n == 0) return;
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (list.buttons[static_cast<size_t>(i)].get() == m_focused.get()) at = i;
    // From nothing, a step forward lands on the first shown button and a step back on the last.
    if (at < 0) at = step > 0 ? -1 : n;
    for (int tried = 0; tried < n; ++tried) {
        at = ((at + step) % n + n) % n;
        if (Pressable(list.buttons[static_cast<size_t>(at)])) {
            m_focused = list.buttons[static_cast<size_t>(at)].get();
            return;
        }
    }
}

void KeyboardControls::Update()
{
    using zb::Input;
    using zb::Key;
    if (m_quitArmed > 0) {
        m_quitArmed -= zb::Time::unscaledDeltaTime();
        if (m_quitArmed <= 0 || !Shown(m_title))
            if (zb::GameObject* hint = m_quitHint.get()) hint->SetActive(false);
    }
    if (Input::GetMouseButtonDown(0)) m_keysUsed = false;  // a finger took over: no ring

    // A screen that came up (or a focused button that went) starts at its first button.
    const FocusList* list = ActiveList();
    // Until the player moves it, the focus waits for the screen's first button to come up (a
    // shop's Select shows once its list has settled).
    if (list != m_list) m_moved = false;
    if (list != m_list || (list && !Pressable(m_focused)) ||
        (list && !m_moved && list->first < list->buttons.size() && m_focused != list->buttons[list->first] &&
         Pressable(list->buttons[list->first]))) {
        m_list = list;
        m_focused = nullptr;
        if (list && list->first < list->buttons.size()) {
            m_focused = list->buttons[list->first].get();
            if (!Pressable(m_focused)) MoveFocus(*list, 1);
        }
    }

    const bool enter = Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space);
    // What covers the game (an advert, the leaderboard) takes the keys first, and only it.
    if (zb::PlatformOverlay::Covering()) {
        if (Input::GetKeyDown(Key::Escape)) zb::PlatformOverlay::Back();
        if (enter) zb::PlatformOverlay::Confirm();
        return;
    }
    if (Input::GetKeyDown(Key::Escape)) Escape();

    InGame* game = InGame::Instance();
    if (list) {
        const bool up = Input::GetKeyDown(Key::Up), down = Input::GetKeyDown(Key::Down);
        const bool left = Input::GetKeyDown(Key::Left) || Input::GetKeyDown(Key::A);
        const bool right = Input::GetKeyDown(Key::Right) || Input::GetKeyDown(Key::D);
        const bool turns = list->turnLeft || list->turnRight;
        if (up || down || left || right || enter) m_keysUsed = true;
        if (turns && (left || right)) {
            const zb::Ref<zb::GameObject>& turner = left ? list->turnLeft : list->turnRight;
            if (Pressable(turner)) zb::Button::ClickOn(*turner);
        } else if (up || left) {
            MoveFocus(*list, -1);
            m_moved = true;
        } else if (down || right) {
            MoveFocus(*list, 1);
            m_moved = true;
        }
        if (enter && Pressable(m_focused)) zb::Button::ClickOn(*m_focused);
    } else if (game && Shown(m_game)) {
        Play(*game);
    }
    ShowRing();
}

void KeyboardControls::Play(InGame& game)
{
    using zb::Input;
    using zb::Key;
    const float dt = zb::Time::unscaledDeltaTime();
    const bool left = Input::GetKey(Key::Left) || Input::GetKey(Key::A);
    const bool right = Input::GetKey(Key::Right) || Input::GetKey(Key::D);
    if (left != right) game.TurnAim((left ? 1.0f : -1.0f) * InGame::KEY_TURN_SPEED * dt);
    if (Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Enter)) game.FireAim();
    GameSystemMenu* menu = GameSystemMenu::Instance();
    const bool paused = menu && menu->m_isPause;
    if (Input::GetKeyDown(Key::F) && !paused && game.m_mode == InGame::PLAY) {
        ScreenSound::ButtonSound();
        game.OnButtonFast();
    }
    if (Input::GetKeyDown(Key::R) && !paused) game.OnButtonRecall();
}

// The ring around the focused button, moved only when its button moves or changes, so that a
// still screen stays still.
void KeyboardControls::ShowRing()
{
    zb::GameObject* ring = m_ring.get();
    if (!ring) return;
    zb::GameObject* target = m_keysUsed ? Focused() : nullptr;
    if (!target) {
        if (ring->activeSelf()) ring->SetActive(false);
        m_ringOn = nullptr;
        return;
    }
    const zb::Vector3 at = target->transform().position();
    if (target == m_ringOn && at == m_ringAt && ring->activeSelf()) return;
    m_ringOn = target;
    m_ringAt = at;
    ring->transform().SetPosition(at);
    if (zb::Sprite* face = ring->GetComponent<zb::Sprite>())
        if (const zb::Sprite* button = target->GetComponent<zb::Sprite>())
            face->SetDimensions(button->width() + 2 * RING_MARGIN, button->height() + 2 * RING_MARGIN);
    ring->SetActive(true);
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
    for (FocusList& list : m_focus) {
        v(list.screen);
        v.Each(list.buttons);
        v(list.turnLeft);
        v(list.turnRight);
    }
    v.Each(m_backButtons);
    v(m_title);
    v(m_game);
    v(m_quitHint);
    v(m_ring);
    v(m_focused);
}
