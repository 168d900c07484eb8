#include "src/screens/BGInfo.hpp"

#include "src/screens/BGChangeManager.hpp"
#include "src/screens/ScreenSound.hpp"

void BGInfo::OnButtonPress()
{
    ScreenSound::ButtonSound();
    if (BGChangeManager* shop = BGChangeManager::Instance()) shop->m_isClick = true;
}

void BGInfo::OnButtonRelease()
{
    ScreenSound::ButtonSound();
    if (BGChangeManager* shop = BGChangeManager::Instance()) shop->m_isClick = false;
}

const zb::OperationTable& BGInfo::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<BGInfo>({
        {"OnButtonPress", &BGInfo::OnButtonPress},
        {"OnButtonRelease", &BGInfo::OnButtonRelease},
    });
    return table;
}
