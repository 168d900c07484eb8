// The game-over panel: the field dimmed, a card with one continue (watch an advert) and the end
// button that leads to the game-end screen.
#include "engine/ui/CoverScreen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Panel.hpp"
#include "scene/play/PlayBuild.hpp"
#include "src/uieff/UIEffPlayOnShow.hpp"

namespace play {

zb::GameObject* BuildGameOverPanel(zb::GameObject* panel)
{
    zb::GameObject* over = Node("GameOver", panel);
    over->AddComponent<zb::Panel>()->SetDepth(20);
    zb::GameObject* dim = SpriteNode("Dim", over, {0, 0}, "white", 720, 1280, 0, Rgb(5, 8, 20, 170));
    dim->AddComponent<zb::CoverScreen>();
    dim->AddComponent<zb::Button>();  // swallows taps so nothing behind the panel reacts
    SpriteNode("Card", over, {0, 40}, "panel", 560, 560, 1, zb::Color::White(), true);
    SpriteNode("Ribbon", over, {0, 300}, "ribbon", 460, 100, 2, Rgb(255, 75, 92), true);
    LabelNode("Title", over, {0, 304}, "GAME OVER", 52, 3);
    LabelNode("Question", over, {0, 170}, "One more chance?", 40, 3, Rgb(20, 26, 51));

    zb::GameObject* more =
        SpriteNode("OneMoreButton", over, {0, 40}, "button_green", 400, 120, 2, zb::Color::White(), true);
    SpriteNode("Icon", more, {-130, 4}, "video_icon", 64, 64, 3);
    LabelNode("Caption", more, {30, 4}, "CONTINUE", 40, 3);
    zb::GameObject* end = SpriteNode("EndButton", over, {0, -110}, "button_red", 400, 110, 2, zb::Color::White(), true);
    LabelNode("Caption", end, {0, 4}, "END GAME", 38, 3);
    over->AddComponent<UIEffPlayOnShow>()->m_effName = "GameOverOpen";
    over->SetActive(false);
    return over;
}

}  // namespace play
