#include "src/data/SaveData.hpp"

#include "engine/core/OperationTable.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

int32_t SaveData::m_stime = -1;
SaveData* SaveData::instance = nullptr;

namespace {
const bool g_resetForNewRun = (zb::Engine::OnNewEngine([] {
                                   SaveData::m_stime = -1;
                                   SaveData::instance = nullptr;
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

void SaveData::Awake()
{
    (void)g_resetForNewRun;
    instance = this;
    QvFileUtil file = MakeFile();
    if (file.Exists() || SafeFile::Exists(file.GetBackupPath())) {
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
    const bool hadFile = file.Exists();
    Data loaded;
    switch (file.ReadXmlOrRecover(loaded)) {
        case QvFileUtil::ReadOutcome::FILE:
            save = std::move(loaded);
            return;
        case QvFileUtil::ReadOutcome::BACKUP:
            save = std::move(loaded);
            break;
        case QvFileUtil::ReadOutcome::NONE:
            if (!hadFile && !SafeFile::Exists(file.GetBackupPath())) return;  // nothing there: keep `save`
            zb::Log::Alert("[SaveData] no readable save or backup; starting from a fresh save");
            save = Data{};
            break;
    }
    // The damaged file is aside now; put the recovered state where the next start looks first.
    Save();
}

bool SaveData::Save()
{
    QvFileUtil file = MakeFile();
    const bool ok = file.WriteXml(save);
    m_unsaved = !ok;
    if (!ok) zb::Log::Alert("[SaveData] the save file was not written; the change is kept for the next write");
    return ok;
}

void SaveData::Update()
{
    if (m_stime <= 0) return;
    --m_stime;
    if (m_stime == 0) {
        Save();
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
