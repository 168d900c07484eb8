#include "src/data/SaveData.hpp"

#include "engine/core/OperationTable.hpp"

#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "src/framework/GameDefine.hpp"

int32_t SaveData::m_stime = -1;
SaveData* SaveData::instance = nullptr;

namespace {
std::function<void()> g_writeFailureHook;
// A failure happened and nobody has been told yet (no hook, or none set at the time).
bool g_failureOwed = false;

// The comma expression registers the reset during static initialisation and yields true. Without
// the reset, a second engine in the same process would start with the first one's statics.
const bool g_resetForNewRun = (zb::Engine::OnNewEngine([] {
                                   SaveData::m_stime = -1;
                                   SaveData::instance = nullptr;
                                   g_writeFailureHook = nullptr;
                                   g_failureOwed = false;
                               }),
                               true);

QvFileUtil MakeFile()
{
    QvFileUtil file;
    file.SetFilePath(SaveData::FOLDER, SaveData::FILE_NAME);
    return file;
}
}  // namespace

std::string SaveData::FilePath() { return MakeFile().GetFilePath(); }

void SaveData::SetWriteFailureHook(std::function<void()> hook)
{
    g_writeFailureHook = std::move(hook);
    if (g_failureOwed && g_writeFailureHook) {
        // Cleared before the call, so a hook that itself sets a hook is not told twice.
        g_failureOwed = false;
        g_writeFailureHook();
    }
}

void SaveData::Awake()
{
    (void)g_resetForNewRun;
    instance = this;
    QvFileUtil file = MakeFile();
    // A write cut short by a killed process leaves its temporary file; nobody else writes here.
    zb::SafeFile::RemoveStaleTemporaries(file.GetFilePath());
    // A folder that cannot be searched hides a save that may well be there: not a first run.
    if (zb::SafeFile::Present(file.GetFilePath()) || zb::SafeFile::Present(file.GetBackupPath()) ||
        zb::SafeFile::Unknown(file.GetFilePath())) {
        Load();
    } else {
        save = Data{};
        Save();
    }
    m_stime = -1;
}

void SaveData::Load()
{
    QvFileUtil file = MakeFile();
    const bool hadFile = zb::SafeFile::Present(file.GetFilePath()) || zb::SafeFile::Present(file.GetBackupPath()) ||
                         zb::SafeFile::Unknown(file.GetFilePath());
    Data loaded;
    switch (file.ReadXmlOrRecover(loaded)) {
        case QvFileUtil::ReadOutcome::FILE:
            save = std::move(loaded);
            FixSelections();
            return;
        case QvFileUtil::ReadOutcome::BACKUP:
            save = std::move(loaded);
            break;
        case QvFileUtil::ReadOutcome::UNREADABLE:
            // Nothing is known to be wrong with the file; writing over it would lose it for good.
            save = std::move(loaded);
            FixSelections();
            m_savingHeld = true;
            zb::Log::Alert("[SaveData] " + file.GetFilePath() +
                           " cannot be opened; it is left as it is and this run saves nothing");
            WriteFailed();
            return;
        case QvFileUtil::ReadOutcome::NONE:
            if (!hadFile) return;  // nothing there: keep `save`
            zb::Log::Alert("[SaveData] no readable save or backup; starting from a fresh save");
            save = Data{};
            break;
    }
    FixSelections();
    // The damaged file is aside now; put the recovered state where the next start looks first.
    Save();
}

void SaveData::FixSelections()
{
    UserData& user = save.user;
    // Coins are only ever added to and spent down to 0, and a best score is a score.
    for (auto [what, value] :
         {std::pair<const char*, int32_t*>{"coins", &user.coin}, {"best score", &user.bestScore}}) {
        if (*value >= 0) continue;
        zb::Log::Warning("[SaveData] " + std::string(what) + " " + std::to_string(*value) + " cannot be; 0 is used");
        *value = 0;
    }
    if (user.selectIndex < 0 || user.selectIndex >= GameDefine::MAX_BALL_COUNT) {
        zb::Log::Warning("[SaveData] ball skin " + std::to_string(user.selectIndex) +
                         " is not in the shop; skin 0 is used");
        user.selectIndex = 0;
    }
    if (user.bgSelectIndex < 0 || user.bgSelectIndex >= GameDefine::MAX_BG_COUNT) {
        zb::Log::Warning("[SaveData] background " + std::to_string(user.bgSelectIndex) +
                         " is not in the shop; background 0 is used");
        user.bgSelectIndex = 0;
    }
}

bool SaveData::Save()
{
    if (m_savingHeld) {
        m_unsaved = true;
        return false;
    }
    QvFileUtil file = MakeFile();
    const bool ok = file.WriteXml(save);
    if (!ok) {
        zb::Log::Alert("[SaveData] the save file was not written; the change is kept for the next write");
        // m_unsaved still holds the previous result here, so it is updated after this test; of
        // three failures in a row only the first calls WriteFailed.
        if (!m_unsaved) WriteFailed();
    }
    m_unsaved = !ok;
    return ok;
}

void SaveData::WriteFailed()
{
    if (g_writeFailureHook)
        g_writeFailureHook();
    else
        g_failureOwed = true;
}

void SaveData::Update()
{
    if (m_stime <= 0) return;
    --m_stime;
    if (m_stime == 0) {
        Save();
        // Reset even when Save failed: the countdown does not retry, and m_unsaved leaves that to
        // WritePending.
        m_stime = -1;
    }
}

void SaveData::WritePending()
{
    if (m_stime <= 0 && !m_unsaved) return;
    Save();
    m_stime = -1;
}

void SaveData::OnApplicationPause(bool paused)
{
    if (paused) WritePending();
}

void SaveData::OnApplicationQuit()
{
    WritePending();
    Singleton<SaveData>::OnApplicationQuit();
}

void SaveData::OnDestroy()
{
    // An object destroyed after another has taken over must not clear the newer one's pointer.
    if (instance == this) instance = nullptr;
    Singleton<SaveData>::OnDestroy();
}

const zb::OperationTable& SaveData::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<SaveData>({
        {"Load", &SaveData::Load},
        {"Save", &SaveData::Save},
        {"WritePending", &SaveData::WritePending},
    });
    return table;
}
