/*
 * Works out where a kept file lives on each platform, then writes, reads, deletes or sets aside
 * files, with SafeFile doing the careful disk work. SetFilePath has to come first: it stores the
 * file path that DeleteFile, WriteBytes and the header's templates then use. The shared instance
 * holds one location at a time, so another SetFilePath call redirects everything after it.
 */
#include "src/data/QvFileUtil.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The platform's join: one separator between the parts; a rooted second part stands alone.
std::string Join(const std::string& a, const std::string& b)
{
    if (a.empty()) return b;
    if (b.empty()) return a;
    if (b.front() == '/') return b;
    return a.back() == '/' ? a + b : a + "/" + b;
}

// The text before the last '/'; the whole text when there is none.
std::string CutAtLastSlash(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

// Missing parent folders are made too. A failure is only logged: SetFilePath still returns its
// path.
void CreateFolder(const std::string& folder)
{
    if (folder.empty()) return;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    fs::create_directories(folder, ec);
    if (ec) zb::Log::Warning("[QvFileUtil] cannot create folder " + folder + ": " + ec.message());
}

// Lets Instance and the new-engine callback reach the same pointer, which is built on first use.
std::unique_ptr<QvFileUtil>& SharedInstance()
{
    static std::unique_ptr<QvFileUtil> instance;
    return instance;
}

}  // namespace

QvFileUtil::PlatformPaths QvFileUtil::CurrentPlatform()
{
    PlatformPaths paths;
    zb::Engine* engine = zb::Engine::CurrentOrNull();
    // With no engine the kind stays Desktop and both paths stay empty, so SetFilePath turns a
    // folder "Save" into a path relative to the working directory.
    if (!engine) return paths;
    paths.kind = engine->platform();
    paths.persistentDataPath = engine->persistentDataPath();
    paths.dataPath = Join(paths.persistentDataPath, "Data");
    return paths;
}

// The reference dies when a new engine resets the pointer, so fetch it again instead of storing
// it. The callback is registered once, however often the instance is rebuilt.
QvFileUtil& QvFileUtil::Instance()
{
    std::unique_ptr<QvFileUtil>& instance = SharedInstance();
    if (!instance) {
        // A new engine (a new run in tests) starts without the old run's paths.
        static const bool registered = (zb::Engine::OnNewEngine([] { SharedInstance().reset(); }), true);
        (void)registered;
        instance = std::make_unique<QvFileUtil>();
    }
    return *instance;
}

std::string QvFileUtil::SetFilePath(const std::string& folder, const std::string& fileName)
{
    return SetFilePath(folder, fileName, CurrentPlatform());
}

std::string QvFileUtil::SetFilePath(const std::string& folder, const std::string& fileName,
                                    const PlatformPaths& platform)
{
    switch (platform.kind) {
        case zb::PlatformKind::IPhone:
            _file_folder = platform.persistentDataPath;
            _file_path = Join(platform.persistentDataPath, fileName);
            break;
        case zb::PlatformKind::Android:
            _file_folder = platform.persistentDataPath + "/" + folder;
            // With data dir /p, folder Save and file a.xml, the folder is /p/Save; cutting its
            // last part puts the file at /p/a.xml.
            _file_path = Join(CutAtLastSlash(_file_folder), fileName);
            CreateFolder(_file_folder);
            break;
        default: {
            // A dataPath of /p/Data is cut to /p, which gives /p/Save/a.xml for the same names.
            const std::string base = CutAtLastSlash(platform.dataPath);
            _file_folder = Join(base, folder);
            _file_path = Join(base, folder + "/" + fileName);
            // Taking the parent from the file path also covers a fileName that brings subfolders
            // of its own.
            CreateFolder(CutAtLastSlash(_file_path));
            break;
        }
    }
    return _file_path;
}

// Only the main file goes. Its .bak stays, and ReadXmlOrRecover would still read it.
void QvFileUtil::DeleteFile()
{
    if (!Exists()) return;
    std::error_code ec;
    fs::remove(_file_path, ec);
    if (ec) zb::Log::Warning("[QvFileUtil] cannot delete " + _file_path + ": " + ec.message());
}

bool QvFileUtil::WriteBytes(const std::string& bytes)
{
    if (_file_path.empty()) {
        zb::Log::Error("[QvFileUtil] write before SetFilePath");
        return false;
    }
    std::string error;
    bool ok = zb::SafeFile::Replace(_file_path, bytes, error, GetBackupPath());
    if (!ok) {
        const char* kept = Exists() ? ", the previous file is kept: " : ": ";
        zb::Log::Error("[QvFileUtil] " + _file_path + " not written" + kept + error);
    } else if (!error.empty()) {
        // The replacement can succeed and still report a problem in error; that is a warning, and
        // the result stays true.
        zb::Log::Warning("[QvFileUtil] " + _file_path + ": " + error);
    }
    return ok;
}

bool QvFileUtil::ReadBytes(const std::string& path, std::string& bytes, std::string& error,
                           zb::SafeFile::ReadProblem* problem)
{
    std::optional<std::string> read = zb::SafeFile::ReadAll(path, MAX_FILE_BYTES, error, problem);
    // On failure bytes is left untouched, and problem, when given, lets ReadKept tell an
    // unreadable file from a damaged one.
    if (!read) return false;
    bytes = std::move(*read);
    return true;
}

void QvFileUtil::KeepAside(const std::string& path, const std::string& reason)
{
    std::string error;
    std::string aside = zb::SafeFile::MoveAside(path, error);
    // An empty name means the move failed, so the file is still at path.
    if (aside.empty()) {
        zb::Log::Error("[QvFileUtil] " + path + " cannot be read (" + reason + ") and cannot be moved aside: " + error);
    } else {
        zb::Log::Error("[QvFileUtil] " + path + " cannot be read (" + reason + "); kept as " + aside);
    }
}

std::vector<std::string> QvFileUtil::GetFileList(const std::string& path)
{
    return GetFileList(path, CurrentPlatform());
}

std::vector<std::string> QvFileUtil::GetFileList(const std::string& path, const PlatformPaths& platform)
{
    std::vector<std::string> names;
    // The parts are joined without a separator, so path needs its own leading slash: /p/Data and
    // /x give /p/Data/x.
    const std::string folder = platform.dataPath + path;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // A folder that is missing or cannot be opened gives an empty list without a log line.
    if (ec) return names;
    for (const fs::directory_entry& entry : it) {
        if (!entry.is_regular_file(ec)) continue;
        std::string fileName = entry.path().filename().string();
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension != TEMPLATE_EXTENSION) continue;
        // Cut by length, so the case of the ending does not matter: Ball.PREFAB has 11 characters,
        // loses 7 and gives Ball.
        std::string shortName = fileName.substr(0, fileName.size() - TEMPLATE_EXTENSION.size());
        zb::Log::Info(entry.path().string() + " " + shortName);
        names.push_back(shortName);
    }
    return names;
}
