#include "engine/platform/SafeFile.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "engine/platform/DataFolderSync.hpp"

namespace zb {

namespace {

// The limit applies to each temporary file, a copied backup included, and stays in force until it
// is reset. WriteAllTo reads it without a lock, so set it while no other thread is writing.
std::optional<size_t> g_failAfterBytes;

// Temporary names are "<file><TEMP_MARK><pid>-<serial>-<random>": no two writers, in one
// process or in two, ever pick the same one, and RemoveStaleTemporaries can find them.
constexpr const char* TEMP_MARK = ".tmp-";

// Reads errno, so it has to be called straight after the failing call, before a close or unlink
// can overwrite the value.
std::string Describe(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

// A bare "save.dat" has an empty parent and gives ".", which can be opened; "data/save.dat" gives
// "data".
std::string FolderOf(const std::string& path)
{
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// Flushing a file does not cover its name in the folder: a rename is sure to survive a power loss
// only after the folder itself is flushed.
bool SyncFolder(const std::string& path, std::string& error)
{
    std::string folder = FolderOf(path);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = Describe("cannot open folder", folder);
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok) error = Describe("cannot flush folder", folder);
    ::close(fd);
    return ok;
}

std::string TempName(const std::string& path)
{
    static std::atomic<unsigned> serial{0};
    thread_local std::mt19937 random{std::random_device{}()};
    char tail[64];
    // The longest tail is 20 characters of pid, 10 of serial, 8 of random and 2 dashes, 40 in all,
    // so 64 leaves room.
    std::snprintf(tail, sizeof tail, "%ld-%u-%08x", static_cast<long>(::getpid()), serial.fetch_add(1),
                  static_cast<unsigned>(random()));
    return path + TEMP_MARK + tail;
}

// Creates a new temporary file for `path`, never opening one that is already there (nor
// following a link planted at its name). Returns the descriptor and sets tmpPath; -1 with error.
int CreateTemporary(const std::string& path, std::string& tmpPath, std::string& error)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        tmpPath = TempName(path);
        int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        // Only a taken name is worth another try, since TempName then gives a new one; a missing
        // folder or a refused permission would fail the same way again.
        if (errno != EEXIST) break;
    }
    error = Describe("cannot create", tmpPath);
    return -1;
}

bool WriteAllTo(int fd, const std::string& tmpPath, std::string_view bytes, std::string& error)
{
    // With a test limit of 10 and 100 bytes to write, the loop stops at 10 and the check after it
    // reports failure; a limit of 200 is cut to 100 and the write succeeds.
    size_t limit = g_failAfterBytes ? std::min(*g_failAfterBytes, bytes.size()) : bytes.size();
    size_t done = 0;
    while (done < limit) {
        ssize_t n = ::write(fd, bytes.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Describe("cannot write", tmpPath);
            return false;
        }
        // A write may take fewer bytes than asked, so the next round goes on from here.
        done += static_cast<size_t>(n);
    }
    if (done < bytes.size()) {
        errno = ENOSPC;
        error = Describe("cannot write", tmpPath);
        return false;
    }
    return true;
}

// Writes bytes to a new temporary file for `path` and flushes it to disk; sets tmpPath.
bool WriteFlushed(const std::string& path, std::string_view bytes, std::string& tmpPath, std::string& error)
{
    int fd = CreateTemporary(path, tmpPath, error);
    if (fd < 0) return false;
    bool ok = WriteAllTo(fd, tmpPath, bytes, error);
    // Must come before the rename in Replace: otherwise a crash could leave the final name on a
    // file whose data never reached the disk.
    if (ok && ::fsync(fd) != 0) {
        error = Describe("cannot flush", tmpPath);
        ok = false;
    }
    // The descriptor is closed on every path, but a close error is reported only when nothing
    // failed earlier, so the first cause is kept.
    if (::close(fd) != 0 && ok) {
        error = Describe("cannot close", tmpPath);
        ok = false;
    }
    if (!ok) ::unlink(tmpPath.c_str());
    return ok;
}

// A hard link of the current file under a temporary name, renamed over the backup; a copy
// where the file system has no hard links.
bool KeepBackup(const std::string& path, const std::string& backupPath, std::string& error)
{
    std::string tmp;
    bool linked = false;
    for (int attempt = 0; attempt < 16 && !linked; ++attempt) {
        tmp = TempName(backupPath);
        // Linking, unlike renaming, leaves the current file at its own name, so there is no moment
        // without one.
        linked = ::link(path.c_str(), tmp.c_str()) == 0;
        if (!linked && errno != EEXIST) break;
    }
    if (!linked) {
        std::optional<std::string> bytes = SafeFile::ReadAll(path, SIZE_MAX, error);
        if (!bytes || !WriteFlushed(backupPath, *bytes, tmp, error)) return false;
    }
    // The two names can already be one file when an earlier Replace kept its backup and then
    // failed at its last rename. After an ordinary rename the unlink below finds nothing to
    // remove.
    const bool renamed = ::rename(tmp.c_str(), backupPath.c_str()) == 0;
    if (!renamed) error = Describe("cannot rename to", backupPath);
    // Renaming a link onto another link of the same file does nothing and leaves the name.
    ::unlink(tmp.c_str());
    return renamed;
}

void RemoveTemporariesOf(const std::string& path, int& removed)
{
    const std::string folder = FolderOf(path);
    const std::string prefix = std::filesystem::path(path).filename().string() + TEMP_MARK;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string full = folder + "/" += name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
}

}  // namespace

void SafeFile::SetFailAfterBytesForTests(std::optional<size_t> bytes) { g_failAfterBytes = bytes; }

bool SafeFile::Exists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SafeFile::Present(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool SafeFile::Unknown(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) != 0 && errno != ENOENT && errno != ENOTDIR;
}

bool SafeFile::IsTemporaryName(const std::string& name)
{
    // "<file>.tmp-<pid>-<serial>-<8 hex digits>", as TempName makes them.
    const size_t mark = name.rfind(TEMP_MARK);
    if (mark == std::string::npos || mark == 0) return false;
    const std::string_view tail = std::string_view(name).substr(mark + std::strlen(TEMP_MARK));
    const size_t first = tail.find('-'), second = first == std::string_view::npos ? first : tail.find('-', first + 1);
    if (second == std::string_view::npos) return false;
    const auto all = [](std::string_view part, auto isDigit) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [&](char c) { return isDigit(c); });
    };
    const auto decimal = [](char c) { return c >= '0' && c <= '9'; };
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    const std::string_view random = tail.substr(second + 1);
    return all(tail.substr(0, first), decimal) && all(tail.substr(first + 1, second - first - 1), decimal) &&
           random.size() == 8 && all(random, hex);
}

std::string SafeFile::MoveAsideUnlessFile(const std::string& path, std::string& error)
{
    if (!Present(path) || Exists(path)) return "";
    return MoveAside(path, error);
}

bool SafeFile::Replace(const std::string& path, std::string_view bytes, std::string& error,
                       const std::string& backupPath)
{
    std::string tmp;
    if (!WriteFlushed(path, bytes, tmp, error)) return false;
    // A failed backup costs only the older copy; the new file is still written.
    std::string backupError;
    // Has to run before the rename below, after which the old contents are no longer at this path.
    if (!backupPath.empty() && Exists(path)) KeepBackup(path, backupPath, backupError);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = Describe("cannot rename over", path);
        ::unlink(tmp.c_str());
        return false;
    }
    DataFolderSync::Request();
    if (!SyncFolder(path, error)) {
        // The rename is done and the data is in the file; only its durability is unknown.
        error.clear();
    }
    // Plain success leaves error as it was passed in, so the caller must start with an empty
    // string to tell it from a lost backup.
    if (!backupError.empty()) {
        error = "written, but the backup was not kept: " + backupError;
    }
    return true;
}

std::optional<std::string> SafeFile::ReadAll(const std::string& path, size_t maxBytes, std::string& error,
                                             ReadProblem* problem, bool followLinks)
{
    auto fail = [&](ReadProblem why, std::string text) -> std::optional<std::string> {
        if (problem) *problem = why;
        error = std::move(text);
        return std::nullopt;
    };
    if (problem) *problem = ReadProblem::NONE;
    // Non-blocking, so that a pipe planted at the name is refused instead of waited on.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        if (errno == ENOENT) return fail(ReadProblem::MISSING, Describe("cannot open", path));
        // A link opened with O_NOFOLLOW gives ELOOP, and a socket gives ENXIO; folders and pipes
        // do open and are refused by the type check below.
        if (errno == ELOOP || errno == ENXIO) return fail(ReadProblem::NOT_A_FILE, "not a regular file: " + path);
        return fail(ReadProblem::CANNOT_OPEN, Describe("cannot open", path));
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        // Built before the close, which could change errno.
        std::string text = Describe("cannot look at", path);
        ::close(fd);
        return fail(ReadProblem::READ_FAILED, std::move(text));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadProblem::NOT_A_FILE, "not a regular file: " + path);
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(ReadProblem::TOO_LARGE, path + " is " + std::to_string(st.st_size) + " bytes, more than the " +
                                                std::to_string(maxBytes) + " it may be");
    }
    std::string bytes;
    char buffer[16384];
    // Reads to the end of the file instead of trusting st_size, which may be out of date by now. A
    // file of exactly maxBytes is accepted.
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string text = Describe("cannot read", path);
            ::close(fd);
            return fail(ReadProblem::READ_FAILED, std::move(text));
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > maxBytes) {  // grew while being read
            ::close(fd);
            return fail(ReadProblem::TOO_LARGE,
                        path + " is more than the " + std::to_string(maxBytes) + " bytes it may be");
        }
    }
    ::close(fd);
    return bytes;
}

std::string SafeFile::MoveAside(const std::string& path, std::string& error)
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string base = path + ".damaged-" + stamp;
    std::string target = base;
    // Stamps have one-second steps, so a second move in the same second gets "-2", the next "-3".
    // Present also counts a dangling link as a taken name.
    for (int n = 2; Present(target); ++n) target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        error = Describe("cannot rename", path);
        return "";
    }
    // A failed flush is not reported: the rename has already happened, and the caller needs the
    // new path.
    std::string syncError;
    SyncFolder(path, syncError);
    return target;
}

int SafeFile::RemoveStaleTemporaries(const std::string& path)
{
    int removed = 0;
    RemoveTemporariesOf(path, removed);
    // A backup's temporaries are named after the backup, so they are found only when backupPath
    // was the path plus ".bak".
    RemoveTemporariesOf(path + ".bak", removed);
    return removed;
}

}  // namespace zb
