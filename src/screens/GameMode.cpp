#include "src/screens/GameMode.hpp"

#include <string>

#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/TweenAlpha.hpp"
#include "src/data/SaveData.hpp"
#include "src/framework/GameDefine.hpp"
#include "src/game/InGame.hpp"
#include "src/game/SavedGameCheck.hpp"
#include "src/screens/BGChangeManager.hpp"
#include "src/screens/BallChangeManager.hpp"
#include "src/screens/ItemRows.hpp"
#include "src/screens/KeptState.hpp"
#include "src/screens/ScreenSound.hpp"
#include "src/screens/TitleCheckNew.hpp"
#include "src/framework/ToastNotice.hpp"

void GameMode::AllClose()
{
    for (int i = TITLE; i < MAX; ++i)
        if (zb::GameObject* panel = m_mode[static_cast<size_t>(i)].get()) panel->SetActive(false);
}

void GameMode::Show(SCENEMODE mode)
{
    // MAX is the number of panels, so as an index it would lie one past the end of m_mode.
    if (mode < TITLE || mode >= MAX) return;
    if (zb::GameObject* panel = m_mode[static_cast<size_t>(mode)].get()) panel->SetActive(true);
}

void GameMode::OnButtonPlay()
{
    ScreenSound::ButtonSound();
    AllClose();
    Show(GAME);
    if (InGame* game = InGame::Instance()) game->SetPlay();
}

void GameMode::OnButtonChange()
{
    ScreenSound::ButtonSound();
    AllClose();
    Show(BALL_CHANGE);
    if (BallChangeManager* shop = BallChangeManager::Instance()) shop->SetData();
}

void GameMode::OnButtonBgChange()
{
    ScreenSound::ButtonSound();
    AllClose();
    Show(BG_CHANGE);
    if (BGChangeManager* shop = BGChangeManager::Instance()) shop->SetData(true);
}

void GameMode::OnButtonGoTitle()
{
    ScreenSound::ButtonSound();
    AllClose();
    Show(TITLE);
    if (TitleCheckNew* check = TitleCheckNew::Instance()) check->SetCheckButton();
}

bool GameMode::CheckNew(const std::vector<int32_t>* list)
{
    if (!list) return false;
    for (int32_t mark : *list)
        if (mark > 0) return true;
    return false;
}

void GameMode::ClearNewData(std::vector<int32_t>& list)
{
    for (int32_t& mark : list) mark = 0;
    KeptState::MarkSaveChanged(3);
}

// The badge is hidden first, so a list without marks leaves it off. Otherwise its fade starts
// again from the beginning on each call, even if the badge was already lit.
void GameMode::RefreshBadge(zb::TweenAlpha* badge, const std::vector<int32_t>& marks)
{
    if (!badge) return;
    badge->gameObject().SetActive(false);
    if (!CheckNew(&marks)) return;
    badge->gameObject().SetActive(true);
    badge->ResetToBeginning();
    badge->PlayForward();
}

void GameMode::CheckNewButton()
{
    SaveRecords::UserData* user = KeptState::User();
    if (!user) return;
    RefreshBadge(m_new[0].get(), user->ballListNew);
    RefreshBadge(m_new[1].get(), user->bgListNew);
}

void GameMode::Start()
{
    SaveData::SetWriteFailureHook([] { ToastNotice::Show(SAVE_FAILED_TEXT); });
    SaveRecords::Data* saved = KeptState::Saved();
    if (saved) SavedGameCheck::DropUnplayable(*saved);
    if (saved && saved->m_isSave) {
        // A game was in progress when the app last closed: straight back into it.
        AllClose();
        Show(GAME);
        if (InGame* game = InGame::Instance()) game->SetPlay();
    }
    if (zb::Label* version = m_ver.get()) version->SetText(std::string(GameDefine::GAME_VER));
}

void GameMode::OnDestroy()
{
    // The hook is held by SaveData, not by this object, so it is taken back here. The base
    // OnDestroy is called by name because this override replaces it.
    SaveData::SetWriteFailureHook(nullptr);
    Singleton<GameMode>::OnDestroy();
}

void GameMode::Update()
{
    SaveRecords::UserData* user = KeptState::User();
    if (!user) return;
    if (user->bestScore != m_shownBest) {
        m_shownBest = user->bestScore;
        if (zb::GameObject* best = m_best.get()) best->SetActive(m_shownBest > 0);
        if (zb::Label* text = m_bestText.get()) text->SetText("BEST " + std::to_string(m_shownBest));
    }
    if (user->selectIndex != ballInfoIndexBuf) {
        ballInfoIndexBuf = user->selectIndex;
        if (zb::Sprite* picture = m_mainSprite.get())
            picture->SetSpriteName(ItemRows::PictureOf(ItemRows::BallRow(ballInfoIndexBuf)));
    }
    if (user->bgSelectIndex != bgInfoIndexBuf) {
        bgInfoIndexBuf = user->bgSelectIndex;
        if (zb::Sprite* picture = m_mainSpriteBG.get())
            picture->SetSpriteName(ItemRows::PictureOf(ItemRows::BgRow(bgInfoIndexBuf)));
    }
}

void GameMode::VisitRefs(const zb::RefVisitor& v)
{
    v.Each(m_new);
    v.Each(m_mode);
    v(m_ver);
    v(m_best);
    v(m_bestText);
    v(m_mainSprite);
    v(m_mainSpriteBG);
}

const zb::OperationTable& GameMode::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<GameMode>({
        {"AllClose", &GameMode::AllClose},
        {"Show", &GameMode::Show},
        {"OnButtonPlay", &GameMode::OnButtonPlay},
        {"OnButtonChange", &GameMode::OnButtonChange},
        {"OnButtonBgChange", &GameMode::OnButtonBgChange},
        {"OnButtonGoTitle", &GameMode::OnButtonGoTitle},
        {"CheckNewButton", &GameMode::CheckNewButton},
    });
    return table;
}
