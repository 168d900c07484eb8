/*
 * Relays the machine's two animation events to GachaManager, which does the work; without a draw
 * screen they do nothing. The operation table is built with QVAni's table as well as these two
 * entries.
 */
#include "src/screens/GachaAnimation.hpp"

#include "src/screens/GachaManager.hpp"

void GachaAnimation::Start() { FindAnimation(); }

void GachaAnimation::SetGachaName()
{
    if (GachaManager* gacha = GachaManager::Instance()) gacha->SetGachaName();
}

void GachaAnimation::EndGachaAni()
{
    if (GachaManager* gacha = GachaManager::Instance()) gacha->EndGachaAni();
}

const zb::OperationTable& GachaAnimation::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<GachaAnimation>(
        {
            {"SetGachaName", &GachaAnimation::SetGachaName},
            {"EndGachaAni", &GachaAnimation::EndGachaAni},
        },
        &QVAni::Operations());
    return table;
}
