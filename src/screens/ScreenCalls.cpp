#include "src/screens/ScreenCalls.hpp"

#include "engine/core/Math.hpp"
#include "src/data/ItemRecord.hpp"
#include "src/data/SaveData.hpp"
#include "src/data/TableManager.hpp"
#include "src/screens/GameMode.hpp"
#include "src/screens/TitleCheckNew.hpp"
#include "src/sound/SoundPlayer.hpp"

void ScreenCalls::ButtonSound()
{
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlayClick();
}

void ScreenCalls::GachaSound()
{
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->NubisEffPlay(EFF_SOUND::GACHA, 0.1f);
}

SaveRecords::Data* ScreenCalls::Saved()
{
    SaveData* data = SaveData::Instance();
    return data ? &data->save : nullptr;
}

SaveRecords::UserData* ScreenCalls::User()
{
    SaveRecords::Data* saved = Saved();
    return saved ? &saved->user : nullptr;
}

// The countdown is one shared value, so a later request replaces a pending one: asking for 60
// right after 3 leaves 60.
void ScreenCalls::MarkSaveChanged(int frames) { SaveData::m_stime = frames; }

void ScreenCalls::ShowOnly(int32_t screen)
{
    if (GameMode* mode = GameMode::Instance()) {
        // Closing must come first, or it would also hide the screen just shown.
        mode->AllClose();
        mode->Show(static_cast<GameMode::SCENEMODE>(screen));
    }
}

void ScreenCalls::SelectOwned(const std::vector<int32_t>& owned, int choice, int32_t& inUse)
{
    if (SaveRecords::UserData::ItemFlag(owned, choice) != 1) return;
    inUse = choice;
    MarkSaveChanged(3);
}

void ScreenCalls::LeaveShopToTitle(std::vector<int32_t>* newMarks)
{
    ShowOnly(GameMode::TITLE);
    if (newMarks && GameMode::CheckNew(newMarks)) GameMode::ClearNewData(*newMarks);
    // This only restarts a timer, so the badges are looked at after the marks above are cleared.
    if (TitleCheckNew* check = TitleCheckNew::Instance()) check->SetCheckButton();
}

const ItemRecord* ScreenCalls::BallRow(int item)
{
    TableManager* tables = TableManager::Get();
    // Item 0 is row 1. The saturating add keeps the largest int at its value instead of
    // overflowing.
    return tables ? tables->m_ballData.GetData(zb::AddSaturated(item, 1)) : nullptr;
}

const ItemRecord* ScreenCalls::BgRow(int item)
{
    TableManager* tables = TableManager::Get();
    return tables ? tables->m_bgData.GetData(zb::AddSaturated(item, 1)) : nullptr;
}

std::string ScreenCalls::PictureOf(const ItemRecord* row) { return row ? row->resPath_str() : std::string(); }

std::string ScreenCalls::NameOf(const ItemRecord* row) { return row ? row->name_str() : std::string(); }
