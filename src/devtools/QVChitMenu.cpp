#include "src/devtools/QVChitMenu.hpp"

#include "engine/core/Engine.hpp"
#include "engine/media/FontCache.hpp"
#include "engine/ui/GUI.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/InGame.hpp"

bool QVChitMenu::m_visible = true;
int32_t QVChitMenu::sg_itemindex = 0;

namespace {
// Tests run many engines in one process; each run starts with the menu's class-level state fresh.
const bool g_resetsWithEngine = (zb::Engine::OnNewEngine([] {
                                     QVChitMenu::m_lastLog.clear();
                                     QVChitMenu::m_visible = true;
                                     QVChitMenu::sg_itemindex = 0;
                                 }),
                                 true);

zb::Rect At(float x, float y, float w, float h) { return zb::Rect{x, y, w, h}; }

// The GUI's plain font, which the status line is drawn in.
constexpr const char* STATUS_FONT = "main_regular";
constexpr float STATUS_MARGIN = 12;  // units left free inside the button's two ends

// The first `bytes` bytes of a UTF-8 text, never cutting a character in two.
std::string Head(const std::string& text, size_t bytes)
{
    while (bytes > 0 && bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.substr(0, bytes);
}
}  // namespace

std::pair<std::string, int> QVChitMenu::FitStatus(const std::string& line, float width)
{
    const float room = width - STATUS_MARGIN;
    auto fits = [&](const std::string& text, int size) {
        const zb::Vector2 drawn = zb::FontCache::Measure(STATUS_FONT, size, text);
        return drawn.x <= room;  // a font that cannot be opened measures 0: nothing to fit
    };
    for (int size = FONT_SIZE; size >= MIN_STATUS_FONT_SIZE; size -= 2)
        if (fits(line, size)) return {line, size};
    size_t keep = line.size();
    while (keep > 0 && !fits(Head(line, keep) + "...", MIN_STATUS_FONT_SIZE)) --keep;
    return {Head(line, keep) + "...", MIN_STATUS_FONT_SIZE};
}

void QVChitMenu::Finish()
{
    m_open = false;
    groupHeight = buttonHeight + 30;
}

void QVChitMenu::OpenMenu()
{
    m_open = true;
    groupHeight = buttonHeight * menuCount + 30;
}

void QVChitMenu::OnGUI()
{
    if (!m_visible) return;
    // The menu's own button style: what else the pass draws keeps its font size.
    const int previousSize = zb::GUI::fontSize();
    zb::GUI::SetFontSize(FONT_SIZE);
    const float w = float(buttonWidth), h = float(buttonHeight);
    zb::GUI::BeginGroup(At(0, 0, float(groupWidth), float(groupHeight)));
    zb::GUI::Box(At(0, 0, float(groupWidth), float(groupHeight)), "");
    if (m_open) {
        if (zb::GUI::Button(At(10, 30, w, h), "치트닫기")) Finish();
        if (zb::GUI::Button(At(10, h + 30, w, h), "공100개")) {
            if (BallManager* balls = BallManager::Instance()) balls->m_addCount = 100;
            Finish();
        }
        if (zb::GUI::Button(At(10, 2 * h + 30, w, h), "게임오버")) {
            BallManager* balls = BallManager::Instance();
            InGame* game = InGame::Instance();
            // Only between volleys of a running game; otherwise the menu stays as it is.
            if (balls && game && !balls->m_isStart && game->m_mode == InGame::PLAY) {
                game->SetGameOver();
                Finish();
            }
        }
    } else {
        if (m_lastLog != m_fittedLine) {
            m_fittedLine = m_lastLog;
            m_fitted = FitStatus(m_lastLog, w);
        }
        const auto& [caption, size] = m_fitted;
        zb::GUI::SetFontSize(size);
        if (zb::GUI::Button(At(10, 30, w, h), caption)) OpenMenu();
        zb::GUI::SetFontSize(FONT_SIZE);
    }
    zb::GUI::EndGroup();
    zb::GUI::SetFontSize(previousSize);
}
