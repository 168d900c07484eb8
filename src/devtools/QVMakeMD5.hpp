#pragma once
// The file manifest: name, size and MD5 digest of files, kept as "admin.json" in their folder so
// that a copy of the folder can be checked file by file. Nothing in the game itself calls it;
// `zimbal manifest DIR` does (ManifestTool).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One file.
struct FileInfoMd5 {
    std::string name;  // the file's name without its folder
    std::string md5;   // 32 lower-case hexadecimal digits
    int64_t size = 0;  // bytes
};

// The manifest: entries in the order added; count is set when it is written.
struct FileInfoMd5List {
    int32_t count = 0;
    std::vector<FileInfoMd5> m_fileList;
};

class QVMakeMD5 {
public:
    // Digest, name and size of the file at path; nothing, with `error` naming the file and the
    // reason, when it cannot be read to the end.
    static std::optional<FileInfoMd5> MakeInfo(const std::string& path, std::string* error = nullptr);

    // The manifest as written: one JSON object without white space, keys "count" then
    // "m_fileList", each entry's keys "name", "md5", "size". Nothing, with `error` naming it
    // (bytes that are not text as \xNN), when a name is not UTF-8 text (JSON cannot hold it).
    static std::optional<std::string> ToJson(const FileInfoMd5List& fl, std::string* error = nullptr);

    // Sets fl.count, writes the manifest to oripath + "/admin.json" (atomically: an older
    // manifest stays whole until the new one is in place) and returns that path; empty, with
    // `error` set, when it could not be written.
    static std::string MakeJson(const std::string& oripath, FileInfoMd5List& fl, std::string* error = nullptr);

    static constexpr const char* FILE_NAME = "admin.json";
};
