#pragma once
// File operations that never leave a kept file half-written. A replacement goes to a temporary
// file in the same folder, is flushed to disk, renamed over the old file (an atomic step on the
// same file system) and the folder is flushed, so that a crash, a power loss or a full disk at
// any point leaves either the old file or the new one, whole.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class SafeFile {
public:
    // Replaces `path` with `bytes`. When `backupPath` is given and `path` exists, the old file
    // becomes the backup (the backup is itself replaced atomically). False with `error` set when
    // the new file could not be put in place; the old file is then untouched. True with `error`
    // set when only the backup could not be kept.
    static bool Replace(const std::string& path, std::string_view bytes, std::string& error,
                        const std::string& backupPath = "");

    // The whole file, refused when it is larger than maxBytes (checked before reading).
    // Nothing with `error` set when it cannot be read.
    static std::optional<std::string> ReadAll(const std::string& path, size_t maxBytes, std::string& error);

    // Renames a file that cannot be used to "<path>.damaged-<UTC time>" beside it (a counter is
    // added when that name is taken) and returns the new path; empty with `error` set on failure.
    static std::string MoveAside(const std::string& path, std::string& error);

    static bool Exists(const std::string& path);

    // Test seam: a replacement writes only this many bytes of the temporary file and then fails
    // the way a full disk does. nullopt switches it off.
    static void SetFailAfterBytesForTests(std::optional<size_t> bytes);
};
