#pragma once
// File operations that never leave a kept file half-written and never write through a planted
// link. A replacement goes to a temporary file of its own (a fresh name, created exclusively and
// without following links) in the same folder, is flushed to disk, renamed over the old file (an
// atomic step on the same file system, which replaces a link at that name rather than writing
// through it) and the folder is flushed, so that a crash, a power loss or a full disk at any
// point leaves either the old file or the new one, whole.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zb {

class SafeFile {
public:
    // Why a read gave nothing. Only NOT_A_FILE and TOO_LARGE say something about the file
    // itself; the others say only that it could not be read this time.
    enum class ReadProblem {
        NONE,
        MISSING,      // nothing at that name
        CANNOT_OPEN,  // there, but not ours to open (permission, too many open files...)
        NOT_A_FILE,   // a folder, a link, a pipe or a device at that name
        TOO_LARGE,    // a regular file over the size cap
        READ_FAILED,  // opened, but reading failed part-way (an I/O error)
    };

    // Replaces `path` with `bytes`. When `backupPath` is given and `path` is a regular file, the
    // old file becomes the backup (the backup is itself replaced atomically). False with `error`
    // set when the new file could not be put in place; the old file is then untouched. True with
    // `error` set when only the backup could not be kept.
    static bool Replace(const std::string& path, std::string_view bytes, std::string& error,
                        const std::string& backupPath = "");

    // The whole file, refused when it is larger than maxBytes (checked before reading). Nothing
    // with `error` set (and `problem`, when given) when it cannot be read. A link at `path` is
    // refused as NOT_A_FILE unless followLinks is set (for a file the user names on the command
    // line); a pipe or device is refused without waiting on it.
    static std::optional<std::string> ReadAll(const std::string& path, size_t maxBytes, std::string& error,
                                              ReadProblem* problem = nullptr, bool followLinks = false);

    // Renames whatever is at `path` (a file, a folder, a link) to "<path>.damaged-<UTC time>"
    // beside it (a counter is added when that name is taken) and returns the new path; empty
    // with `error` set on failure.
    static std::string MoveAside(const std::string& path, std::string& error);

    // Renames whatever is at `path` aside, as MoveAside does, when it is there and is not a
    // regular file (a folder, a link, a pipe), so that a write can put a file at the name. The
    // new path, or empty when nothing had to move; `error` is set when it could not be moved.
    static std::string MoveAsideUnlessFile(const std::string& path, std::string& error);

    // A regular file at `path` (a link to one does not count).
    static bool Exists(const std::string& path);
    // Anything at `path`, of any kind, a dangling link included.
    static bool Present(const std::string& path);
    // Whether nobody can tell from here if something is at `path`: a folder on the way may not
    // be searched (or the name is past the system's limits). A file may well be there.
    static bool Unknown(const std::string& path);

    // Whether a file name (without its folder) is one of the temporary names Replace gives, a
    // file half-made by a writer that is running or was killed: never a file of its own.
    static bool IsTemporaryName(const std::string& name);

    // Deletes the temporary files Replace leaves for `path` (and its backup) when the process is
    // killed between creating one and renaming it. Only for a caller that knows no other writer
    // of `path` is running (the game holds its data folder's lock); returns how many went.
    static int RemoveStaleTemporaries(const std::string& path);

    // Test seam: a replacement writes only this many bytes of the temporary file and then fails
    // the way a full disk does. nullopt switches it off.
    static void SetFailAfterBytesForTests(std::optional<size_t> bytes);
};

}  // namespace zb
