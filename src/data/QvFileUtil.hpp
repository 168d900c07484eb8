#pragma once
// Remembers one file location, worked out per platform from a folder name and a file name, and
// stores one record graph there as XML or reads it back.
//
// A type T is stored through two functions found beside it (argument-dependent lookup):
//     std::string ToXmlBytes(const T&);
//     bool FromXmlBytes(std::string_view bytes, T& out, std::string& error);
// (SaveXml.hpp gives them for the save graph.)
//
// Writing never truncates the kept file: see SafeFile. Each write keeps the file it replaces as
// "<file>.bak", the last good copy that ReadXmlOrRecover falls back on.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/platform/SafeFile.hpp"

class QvFileUtil {
public:
    // Where files go. On the desktop the application data folder is "Data" inside the
    // persistent data directory, so a kept file lands in "<data dir>/<folder>/<file>" and the
    // engine's --data-dir moves it.
    struct PlatformPaths {
        zb::PlatformKind kind = zb::PlatformKind::Desktop;
        std::string persistentDataPath;
        std::string dataPath;  // the application data folder
    };
    // The current engine's platform facts.
    static PlatformPaths CurrentPlatform();

    // The extension of object-template files that GetFileList looks for (seven characters).
    static constexpr std::string_view TEMPLATE_EXTENSION = ".prefab";
    // Larger files are refused before parsing.
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;

    enum class ReadOutcome {
        FILE,        // the file was read
        BACKUP,      // the file was missing or damaged and the last good copy was read
        NONE,        // nothing usable: `data` is unchanged
        UNREADABLE,  // the file is there but could not be opened or read: it is left exactly as
                     // it is, and `data` holds the last good copy when that could be read
    };

    static QvFileUtil& Instance();

    // Works out and stores both paths, creating the folder when it is missing; returns the file path.
    //   iPhone:  folder = data dir,          file = data dir/fileName
    //   Android: folder = data dir/folder,   file = data dir/fileName (the folder stays empty)
    //   other:   folder = parent(app data)/folder, file = that folder/fileName
    std::string SetFilePath(const std::string& folder, const std::string& fileName);
    std::string SetFilePath(const std::string& folder, const std::string& fileName, const PlatformPaths& platform);

    const std::string& GetFolderPath() const { return _file_folder; }
    const std::string& GetFilePath() const { return _file_path; }
    std::string GetBackupPath() const { return _file_path.empty() ? "" : _file_path + ".bak"; }

    bool Exists() const { return zb::SafeFile::Exists(_file_path); }
    void DeleteFile();

    // False (and a log line) when the file could not be replaced; the old file is then whole.
    template <class T>
    bool WriteXml(const T& data)
    {
        return WriteBytes(ToXmlBytes(data));
    }

    // False when there is no file, or (with a log line) when it cannot be read; `data` is then
    // unchanged.
    template <class T>
    bool ReadXml(T& data)
    {
        if (!Exists()) return false;
        std::string error;
        if (ReadFile(_file_path, data, error)) return true;
        zb::Log::Warning("[QvFileUtil] " + _file_path + " cannot be read: " + error);
        return false;
    }

    // ReadXml for the kept file at start-up. Only a file that was read and is wrong (not XML of
    // the graph, over the size cap, or not a regular file at all: a folder, a link, a pipe) counts
    // as damaged: it is renamed aside (never deleted) and the last good copy is read instead. A
    // file that cannot be opened is healthy as far as anyone knows and is left where it is.
    // Every step is logged.
    template <class T>
    ReadOutcome ReadXmlOrRecover(T& data)
    {
        bool unreadable = false;
        // Behind a folder that cannot be searched the file may well be there: it cannot be opened.
        if (zb::SafeFile::Present(_file_path) || zb::SafeFile::Unknown(_file_path)) {
            switch (ReadKept(_file_path, data)) {
                case KeptRead::READ:
                    return ReadOutcome::FILE;
                case KeptRead::UNREADABLE:
                    unreadable = true;
                    break;
                case KeptRead::DAMAGED:
                    break;
            }
        }
        const std::string backup = GetBackupPath();
        if (!zb::SafeFile::Present(backup)) return unreadable ? ReadOutcome::UNREADABLE : ReadOutcome::NONE;
        const KeptRead fromBackup = ReadKept(backup, data);
        if (fromBackup == KeptRead::READ) zb::Log::Warning("[QvFileUtil] read the last good copy " + backup);
        if (unreadable) return ReadOutcome::UNREADABLE;
        return fromBackup == KeptRead::READ ? ReadOutcome::BACKUP : ReadOutcome::NONE;
    }

    // Reads the packed text resource whose resource path is the file path, when a file exists
    // there; a missing resource or one that cannot be read leaves `data` unchanged.
    template <class T>
    void ResourcesReadXml(T& data)
    {
        if (!Exists()) return;
        std::optional<zb::TextAsset> asset = zb::Resources::LoadTextAsset(_file_path);
        if (!asset) return;
        std::string error;
        T fresh = data;
        std::string_view bytes(reinterpret_cast<const char*>(asset->bytes.data()), asset->bytes.size());
        if (bytes.size() > MAX_FILE_BYTES || !FromXmlBytes(bytes, fresh, error)) {
            zb::Log::Warning("[QvFileUtil] resource " + _file_path +
                             " cannot be read: " + (error.empty() ? "too large" : error));
            return;
        }
        data = std::move(fresh);
    }

    // Names, without extension, of the template files directly in (application data folder +
    // path); each found file is logged with its short name.
    static std::vector<std::string> GetFileList(const std::string& path);
    static std::vector<std::string> GetFileList(const std::string& path, const PlatformPaths& platform);

private:
    enum class KeptRead { READ, DAMAGED, UNREADABLE };

    bool WriteBytes(const std::string& bytes);
    static bool ReadBytes(const std::string& path, std::string& bytes, std::string& error,
                          zb::SafeFile::ReadProblem* problem = nullptr);
    static void KeepAside(const std::string& path, const std::string& reason);

    template <class T>
    static bool ReadFile(const std::string& path, T& data, std::string& error,
                         zb::SafeFile::ReadProblem* problem = nullptr)
    {
        std::string bytes;
        if (!ReadBytes(path, bytes, error, problem)) return false;
        T fresh = data;
        if (!FromXmlBytes(bytes, fresh, error)) return false;
        data = std::move(fresh);
        return true;
    }

    // One kept file (the file or its backup): read, set aside as damaged, or left alone.
    template <class T>
    static KeptRead ReadKept(const std::string& path, T& data)
    {
        std::string error;
        zb::SafeFile::ReadProblem problem = zb::SafeFile::ReadProblem::NONE;
        if (ReadFile(path, data, error, &problem)) return KeptRead::READ;
        if (problem == zb::SafeFile::ReadProblem::CANNOT_OPEN || problem == zb::SafeFile::ReadProblem::READ_FAILED) {
            zb::Log::Error("[QvFileUtil] " + error + "; the file is left as it is");
            return KeptRead::UNREADABLE;
        }
        KeepAside(path, error);
        return KeptRead::DAMAGED;
    }

    std::string _file_path;
    std::string _file_folder;
};
