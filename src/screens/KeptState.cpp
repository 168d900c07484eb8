#include "src/screens/KeptState.hpp"

#include "src/data/SaveData.hpp"

SaveRecords::Data* KeptState::Saved()
{
    SaveData* data = SaveData::Instance();
    return data ? &data->save : nullptr;
}

SaveRecords::UserData* KeptState::User()
{
    SaveRecords::Data* saved = Saved();
    return saved ? &saved->user : nullptr;
}

void KeptState::MarkSaveChanged(int frames) { SaveData::m_stime = frames; }

void KeptState::SelectOwned(const std::vector<int32_t>& owned, int choice, int32_t& inUse)
{
    if (SaveRecords::UserData::ItemFlag(owned, choice) != 1) return;
    inUse = choice;
    MarkSaveChanged(3);
}
