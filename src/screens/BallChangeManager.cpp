#include "src/screens/BallChangeManager.hpp"

#include <cmath>
#include <string>

#include "engine/core/Time.hpp"
#include "engine/ui/Grid.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/TweenAlpha.hpp"
#include "src/framework/GameDefine.hpp"
#include "src/framework/QVUtil.hpp"
#include "src/screens/BallInfo.hpp"
#include "src/screens/GameMode.hpp"
#include "src/screens/ItemRows.hpp"
#include "src/screens/KeptState.hpp"
#include "src/screens/ScreenSound.hpp"
#include "src/screens/ScreenSwitch.hpp"
#include "src/screens/ShopTiles.hpp"
#include "src/screens/TitleCheckNew.hpp"

int32_t BallChangeManager::m_ballCount = GameDefine::MAX_BALL_COUNT;

void BallChangeManager::SetData()
{
    SaveRecords::UserData* user = KeptState::User();
    zb::GameObject* parent = m_trans.get();
    zb::GameObject* tile = m_target.get();
    m_ballinfo.clear();
    QVUtil::AllDestroyChilds(parent);
    if (!user || !parent || !tile) return;

    // A skin not owned yet is its own silhouette.
    FillShopTiles<BallInfo>(*tile, *parent, {m_ballCount, &user->ballListNew, &ItemRows::BallRow, &user->ballList},
                            m_ballinfo, m_grid.get(), m_ta.get());
    OpenShopAt(m_sp.get(), OpeningItem(*user, m_ballCount));
}

int32_t BallChangeManager::OpeningItem(const SaveRecords::UserData& user, int32_t count)
{
    for (int32_t i = count - 1; i >= 0; --i)
        if (SaveRecords::UserData::ItemFlag(user.ballListNew, i) == 1 &&
            SaveRecords::UserData::ItemFlag(user.ballList, i) == 1)
            return i;
    return user.selectIndex;
}

void BallChangeManager::Update()
{
    zb::GameObject* selectButton = m_buttonSelect.get();
    if (m_isClick) {
        m_nowSelect = -1;
        if (selectButton) selectButton->SetActive(false);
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

    SaveRecords::UserData* user = KeptState::User();
    if (!user) return;
    if (m_nowSelect < 0 || static_cast<size_t>(m_nowSelect) >= user->ballList.size()) {
        if (selectButton) selectButton->SetActive(false);
        return;
    }
    bool owned = user->ballList[static_cast<size_t>(m_nowSelect)] == 1;
    if (selectButton) selectButton->SetActive(owned);
    if (zb::Label* name = m_ballName.get())
        name->SetText(owned ? ItemRows::NameOf(ItemRows::BallRow(m_nowSelect)) : std::string("???"));
}

void BallChangeManager::LeaveToTitle()
{
    SaveRecords::UserData* user = KeptState::User();
    ScreenSwitch::LeaveShopToTitle(user ? &user->ballListNew : nullptr);
}

void BallChangeManager::OnButtonSelect()
{
    ScreenSound::ButtonSound();
    if (SaveRecords::UserData* user = KeptState::User())
        KeptState::SelectOwned(user->ballList, m_nowSelect, user->selectIndex);
    LeaveToTitle();
}

void BallChangeManager::OnButtonBack()
{
    ScreenSound::ButtonSound();
    LeaveToTitle();
}

void BallChangeManager::VisitRefs(const zb::RefVisitor& v)
{
    v(m_target);
    v(m_trans);
    v(m_grid);
    v(m_ta);
    v(m_sp);
    v(m_buttonSelect);
    v(m_ballName);
    v.Each(m_ballinfo);
}

const zb::OperationTable& BallChangeManager::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<BallChangeManager>({
        {"SetData", &BallChangeManager::SetData},
        {"OnButtonSelect", &BallChangeManager::OnButtonSelect},
        {"OnButtonBack", &BallChangeManager::OnButtonBack},
        {"LeaveToTitle", &BallChangeManager::LeaveToTitle},
    });
    return table;
}
