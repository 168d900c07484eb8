#include "src/screens/BGChangeManager.hpp"

#include <cmath>
#include <string>

#include "engine/core/Time.hpp"
#include "engine/ui/Grid.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/TweenAlpha.hpp"
#include "engine/ui/TweenColor.hpp"
#include "src/framework/GameDefine.hpp"
#include "src/framework/QVUtil.hpp"
#include "src/screens/BGInfo.hpp"
#include "src/screens/GameMode.hpp"
#include "src/screens/PriceTag.hpp"
#include "src/screens/ItemRows.hpp"
#include "src/screens/KeptState.hpp"
#include "src/screens/ScreenSound.hpp"
#include "src/screens/ScreenSwitch.hpp"
#include "src/screens/ShopTiles.hpp"
#include "src/screens/TitleCheckNew.hpp"

int32_t BGChangeManager::m_ballCount = GameDefine::MAX_BG_COUNT;

void BGChangeManager::SetButton(const zb::Ref<zb::GameObject>& button, bool shown)
{
    if (zb::GameObject* object = button.get()) object->SetActive(shown);
}

void BGChangeManager::HideParticle()
{
    if (zb::GameObject* particle = m_particle.get()) particle->SetActive(false);
}

void BGChangeManager::SetData(bool isTitle)
{
    m_isTitle = isTitle;
    m_ballinfo.clear();
    zb::GameObject* parent = m_trans.get();
    QVUtil::AllDestroyChilds(parent);
    SetButton(m_buttonSelect, false);
    SetButton(m_buttonBuy, false);

    SaveRecords::UserData* user = KeptState::User();
    zb::GameObject* tile = m_target.get();
    if (!user || !parent || !tile) return;
    // Backgrounds show in colour, owned or not.
    FillShopTiles<BGInfo>(*tile, *parent, {m_ballCount, &user->bgListNew, &ItemRows::BgRow, nullptr}, m_ballinfo,
                          m_grid.get(), m_ta.get());
    OpenShopAt(m_sp.get(), user->bgSelectIndex);
}

void BGChangeManager::Update()
{
    SaveRecords::UserData* user = KeptState::User();
    if (zb::Label* coins = m_coin.get())
        if (user) coins->SetText("x" + std::to_string(user->coin));

    if (m_isClick) {
        m_nowSelect = -1;
        SetButton(m_buttonSelect, false);
        SetButton(m_buttonBuy, false);
        m_time = 0.3f;
    } else {
        m_time -= zb::Time::deltaTime();
        if (m_time <= 0 && m_sp) {
            float scrolled = std::fabs(m_sp->transform().localPosition().x);
            // The last tile at or before the middle of the list wins.
            for (size_t i = 0; i < m_ballinfo.size(); ++i) {
                zb::GameObject* tile = m_ballinfo[i].get();
                if (tile && tile->transform().localPosition().x - scrolled < 30) m_nowSelect = static_cast<int32_t>(i);
            }
        }
    }

    if (!user) return;
    if (m_nowSelect >= 0 && static_cast<size_t>(m_nowSelect) < user->bgList.size()) {
        bool owned = user->bgList[static_cast<size_t>(m_nowSelect)] == 1;
        if (zb::GameObject* hint = m_lockedHint.get(); hint && hint->activeSelf() != (m_isTitle && !owned))
            hint->SetActive(m_isTitle && !owned);
        if (owned) {
            if (m_isTitle) SetButton(m_buttonSelect, true);
            SetButton(m_buttonBuy, false);
            if (zb::Label* name = m_ballName.get()) name->SetText(ItemRows::NameOf(ItemRows::BgRow(m_nowSelect)));
        } else {
            if (!m_isTitle) SetButton(m_buttonBuy, true);
            if (m_isTitle) SetButton(m_buttonSelect, false);
            if (zb::Label* name = m_ballName.get()) name->SetText("???");
        }
    } else if (m_isTitle) {
        SetButton(m_buttonSelect, false);
        if (zb::GameObject* hint = m_lockedHint.get(); hint && hint->activeSelf()) hint->SetActive(false);
    }
}

void BGChangeManager::OnButtonBuyBg()
{
    SaveRecords::UserData* user = KeptState::User();
    if (!user) return;
    // Coins buy only a real choice not owned yet: a press that races the list settling (no
    // choice) or lands on an owned background must not take the player's coins for nothing.
    if (m_isTitle || m_nowSelect < 0 || m_nowSelect >= m_ballCount) return;
    if (SaveRecords::UserData::ItemFlag(user->bgList, m_nowSelect) == 1) return;
    if (user->coin <= PRICE) {  // more than 100 coins needed, not 100
        if (PriceTag* tag = PriceTag::On(m_buttonBuy.get())) tag->Refuse();
        return;
    }

    user->coin -= PRICE;
    SaveRecords::UserData::SetItemFlag(user->bgList, m_nowSelect, 1);
    SaveRecords::UserData::SetItemFlag(user->bgListNew, m_nowSelect, 1);
    KeptState::MarkSaveChanged(3);

    if (zb::GameObject* particle = m_particle.get()) {
        // Hidden and shown again so the burst starts over.
        particle->SetActive(false);
        particle->SetActive(true);
    }
    if (zb::TweenColor* flash = m_tc.get()) {
        flash->ResetToBeginning();
        flash->PlayForward();
    }
    ScreenSound::GachaSound();
}

void BGChangeManager::LeaveToTitle()
{
    SaveRecords::UserData* user = KeptState::User();
    ScreenSwitch::LeaveShopToTitle(user ? &user->bgListNew : nullptr);
    HideParticle();
}

void BGChangeManager::OnButtonSelect()
{
    ScreenSound::ButtonSound();
    if (SaveRecords::UserData* user = KeptState::User())
        KeptState::SelectOwned(user->bgList, m_nowSelect, user->bgSelectIndex);
    LeaveToTitle();
}

void BGChangeManager::OnButtonBack()
{
    ScreenSound::ButtonSound();
    if (m_isTitle) {
        LeaveToTitle();
        return;
    }
    // Back to the game-end screen the shop was opened from; the new marks stay for the title.
    ScreenSwitch::ShowOnly(GameMode::GAME_END);
    HideParticle();
}

void BGChangeManager::VisitRefs(const zb::RefVisitor& v)
{
    v(m_coin);
    v(m_target);
    v(m_trans);
    v(m_grid);
    v(m_ta);
    v(m_sp);
    v(m_buttonSelect);
    v(m_buttonBuy);
    v(m_ballName);
    v(m_lockedHint);
    v(m_tc);
    v(m_particle);
    v.Each(m_ballinfo);
}

const zb::OperationTable& BGChangeManager::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<BGChangeManager>({
        {"SetData", &BGChangeManager::SetData},
        {"OnButtonBuyBg", &BGChangeManager::OnButtonBuyBg},
        {"OnButtonSelect", &BGChangeManager::OnButtonSelect},
        {"OnButtonBack", &BGChangeManager::OnButtonBack},
        {"HideParticle", &BGChangeManager::HideParticle},
        {"LeaveToTitle", &BGChangeManager::LeaveToTitle},
    });
    return table;
}
