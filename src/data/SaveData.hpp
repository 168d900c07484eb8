#pragma once
// Everything the game keeps between runs, in one record graph (`save`), loaded from the save
// file when the object is created and written back a few frames after any part of the game
// marks it changed by setting `m_stime`:
//     3  ordinary changes (a purchase, a selection, game over...)
//     10 the game in progress after a turn
//     60 Change(), the best score raised
// A later mark replaces a pending one, shorter or longer. Every frame the countdown drops by one
// and the file is written when it reaches 0, so a mark of 3 set between frames writes on the
// third frame after it.
//
// The file: "system32.dll" (folder "lib32", see QvFileUtil::SetFilePath), in SaveXml's format.
// It is never left half-written (SafeFile). A pending change is also written when the app
// quits or goes to the background, so nothing earned in the last frames is lost. A file that is
// damaged at start (not a save, or not a regular file at all) is renamed aside, never deleted,
// and the last good copy kept beside it is loaded instead (fresh data when there is none); the
// result is written back at once. A file that is there but cannot be opened is left exactly as
// it is: the run plays from the last good copy (or fresh data) and writes nothing over it.
//
// A failed write is logged and tried again at the next mark; the first failure of a run of
// failures also goes to the write-failure hook, which the screens answer with a notice, so
// the data layer itself shows nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "src/data/QvFileUtil.hpp"
#include "src/data/SaveRecords.hpp"
#include "src/data/SaveXml.hpp"
#include "src/framework/Singleton.hpp"

class SaveData : public Singleton<SaveData> {
    ZB_COMPONENT(SaveData)
public:
    const zb::OperationTable& Operations() const override;
    using Data = SaveRecords::Data;
    using GameData = SaveRecords::GameData;
    using BlockInfo = SaveRecords::BlockInfo;
    using UserData = SaveRecords::UserData;

    static constexpr const char* FOLDER = "lib32";
    static constexpr const char* FILE_NAME = "system32.dll";

    // The whole kept state; every part of the game reads and changes it in place.
    Data save;

    // Frames left until the next write; <= 0: none pending.
    static int32_t m_stime;
    static SaveData* instance;

    static SaveData* Get() { return instance; }
    // Told once when progress stops reaching the disk (a write failed, or the file cannot be
    // opened and is left alone), and again only after a write has succeeded in between. A
    // failure before a hook is set is told when it is set. Cleared with every new engine.
    static void SetWriteFailureHook(std::function<void()> hook);
    // Marks the data changed with the 60-frame delay.
    static void Change() { m_stime = 60; }

    // Reads the save file into `save`; a missing file leaves `save` as it was. A file that cannot
    // be read is kept aside and the last good copy (or fresh data) is taken, as at start.
    void Load();
    // Writes `save` now. False, with a log line, when the file could not be replaced; the previous
    // file is then whole and the change stays pending for the next write at quit or background.
    // Always false in a run that found the file there but could not open it.
    bool Save();
    // This run writes nothing: the save file could not be opened at start and is left alone.
    bool savingHeld() const { return m_savingHeld; }

    // The path the save file has on this platform (made fresh for every load and save).
    static std::string FilePath();

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    // Writes now when a mark is pending or the last write failed.
    void WritePending();

    // Values the game can never make fall back to 0: item indexes outside the shops' tables,
    // negative coins and best scores.
    void FixSelections();
    void WriteFailed();

    // The last write failed: the file is older than `save`.
    bool m_unsaved = false;
    bool m_savingHeld = false;
};
