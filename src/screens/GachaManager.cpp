#include "src/screens/GachaManager.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "src/screens/BallChangeManager.hpp"
#include "src/screens/GachaAnimation.hpp"
#include "src/screens/GameMode.hpp"
#include "src/screens/PriceTag.hpp"
#include "src/screens/ItemRows.hpp"
#include "src/screens/KeptState.hpp"
#include "src/screens/ScreenSound.hpp"
#include "src/screens/ScreenSwitch.hpp"

namespace {
void SetShown(const zb::Ref<zb::GameObject>& object, bool shown)
{
    if (zb::GameObject* o = object.get()) o->SetActive(shown);
}
}  // namespace

void GachaManager::Start() { Init(); }

void GachaManager::Init()
{
    if (GachaAnimation* ani = m_ani.get()) {
        ani->ResetTriger("SetInit");
        ani->ResetTriger("GetStart");
    }
    SetShown(m_blackBG, false);
    SetShown(m_buttonGet, true);
    SetShown(m_buttonBack, true);
    SetShown(m_buttonGetDone, false);
}

void GachaManager::Update()
{
    if (zb::Label* coins = m_coin.get())
        if (SaveRecords::UserData* user = KeptState::User()) coins->SetText("x" + std::to_string(user->coin));
}

void GachaManager::OnButtonStartGacha()
{
    ScreenSound::ButtonSound();
    SaveRecords::UserData* user = KeptState::User();
    if (!user) return;
    if (user->coin <= PRICE) {  // 101 coins or more, not 100
        if (PriceTag* tag = PriceTag::On(m_buttonGet.get()); tag && !m_isStart) tag->Refuse();
        return;
    }
    // A draw under way (or its result not yet confirmed) hides the draw button; a stray call then
    // must not take another 100 coins for a result the player never sees.
    if (m_isStart) return;

    user->coin -= PRICE;
    int32_t item = zb::Random::Range(0, BallChangeManager::m_ballCount);
    SaveRecords::UserData::SetItemFlag(user->ballList, item, 1);
    SaveRecords::UserData::SetItemFlag(user->ballListNew, item, 1);
    const ItemRecord* row = ItemRows::BallRow(item);
    if (zb::Sprite* picture = m_ballSprite.get()) picture->SetSpriteName(ItemRows::PictureOf(row));
    if (zb::Label* name = m_ballName.get()) name->SetText(ItemRows::NameOf(row));
    KeptState::MarkSaveChanged(3);

    if (GachaAnimation* ani = m_ani.get()) {
        ani->ResetTriger("SetInit");
        ani->Play("GetStart");
    }
    SetShown(m_buttonGet, false);
    SetShown(m_buttonBack, false);
    m_isStart = true;
}

void GachaManager::SetGachaName()
{
    SetShown(m_blackBG, true);
    ScreenSound::GachaSound();
    zb::Log::Info("SetGachaName");
}

// m_isStart stays true here, so the result on show still blocks another draw until done is
// pressed.
void GachaManager::EndGachaAni()
{
    SetShown(m_buttonBack, true);
    SetShown(m_buttonGet, false);
    SetShown(m_buttonGetDone, true);
    zb::Log::Info("EndGachaAni");
}

void GachaManager::OnButtonDone()
{
    ScreenSound::ButtonSound();
    if (!m_isStart) return;
    m_isStart = false;
    if (GachaAnimation* ani = m_ani.get()) {
        ani->ResetTriger("GetStart");
        ani->Play("SetInit");
    }
    SetShown(m_blackBG, false);
    SetShown(m_buttonGet, true);
    SetShown(m_buttonGetDone, false);
}

void GachaManager::OnButtonBack()
{
    ScreenSound::ButtonSound();
    ScreenSwitch::ShowOnly(GameMode::GAME_END);
}

void GachaManager::VisitRefs(const zb::RefVisitor& v)
{
    v(m_ani);
    v(m_buttonBack);
    v(m_buttonGet);
    v(m_buttonGetDone);
    v(m_ballName);
    v(m_ballSprite);
    v(m_blackBG);
    v(m_coin);
}

const zb::OperationTable& GachaManager::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<GachaManager>({
        {"Init", &GachaManager::Init},
        {"OnButtonStartGacha", &GachaManager::OnButtonStartGacha},
        {"OnButtonDone", &GachaManager::OnButtonDone},
        {"OnButtonBack", &GachaManager::OnButtonBack},
        {"SetGachaName", &GachaManager::SetGachaName},
        {"EndGachaAni", &GachaManager::EndGachaAni},
    });
    return table;
}
