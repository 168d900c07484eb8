#include "src/screens/BallInfo.hpp"

#include "src/screens/BallChangeManager.hpp"
#include "src/screens/ScreenSound.hpp"

void BallInfo::OnButtonPress()
{
    ScreenSound::ButtonSound();
    if (BallChangeManager* shop = BallChangeManager::Instance()) shop->m_isClick = true;
}

void BallInfo::OnButtonRelease()
{
    ScreenSound::ButtonSound();
    if (BallChangeManager* shop = BallChangeManager::Instance()) shop->m_isClick = false;
}

const zb::OperationTable& BallInfo::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<BallInfo>({
        {"OnButtonPress", &BallInfo::OnButtonPress},
        {"OnButtonRelease", &BallInfo::OnButtonRelease},
    });
    return table;
}
