/*
 * Replaces, reads and renames whole files through POSIX calls, putting the reason for a failure
 * into the caller's error string. A replacement runs in a fixed order: write and flush a temporary
 * file, keep the old file as the backup if asked, rename the temporary into place, then flush the
 * folder. Renaming before the file is flushed could expose a name whose data had not reached the
 * disk. A byte limit for tests is the one piece of state shared between calls.
 */
#include "src/data/SafeFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace {

std::optional<size_t> g_failAfterBytes;

// Reads errno, so it has to run before a close or unlink that could overwrite the code of the call
// that failed.
std::string Describe(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

std::string FolderOf(const std::string& path)
{
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// Flushing a file does not cover its directory entry; a rename is sure to survive a power loss
// only once the folder is flushed too.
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

// Writes bytes to a new file at tmpPath and flushes it to disk.
bool WriteFlushed(const std::string& tmpPath, std::string_view bytes, std::string& error)
{
    int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Describe("cannot create", tmpPath);
        return false;
    }
    // With a limit of 10 and 25 bytes to write, the loop stops at 10 and the check after it fails;
    // a limit of 25 or more changes nothing.
    size_t limit = g_failAfterBytes ? std::min(*g_failAfterBytes, bytes.size()) : bytes.size();
    size_t done = 0;
    while (done < limit) {
        ssize_t n = ::write(fd, bytes.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Describe("cannot write", tmpPath);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (done < bytes.size()) {
        // No call has failed here, so errno is set by hand for Describe to report a full disk.
        errno = ENOSPC;
        error = Describe("cannot write", tmpPath);
        ::close(fd);
        return false;
    }
    if (::fsync(fd) != 0) {
        error = Describe("cannot flush", tmpPath);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = Describe("cannot close", tmpPath);
        return false;
    }
    return true;
}

// A hard link of the current file under a temporary name, renamed over the backup; a copy
// where the file system has no hard links.
bool KeepBackup(const std::string& path, const std::string& backupPath, std::string& error)
{
    // link fails when the new name already exists, so a leftover from an earlier run is removed
    // first.
    std::string tmp = backupPath + ".tmp";
    ::unlink(tmp.c_str());
    // The current file keeps its name while the backup is made, so there is no moment without one.
    // The rename in Replace then points that name at the new data and leaves the old data under
    // the backup name.
    if (::link(path.c_str(), tmp.c_str()) != 0) {
        std::error_code ec;
        std::filesystem::copy_file(path, tmp, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "cannot copy " + path + " to " + tmp + ": " + ec.message();
            ::unlink(tmp.c_str());
            return false;
        }
    }
    if (::rename(tmp.c_str(), backupPath.c_str()) != 0) {
        error = Describe("cannot rename to", backupPath);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

void SafeFile::SetFailAfterBytesForTests(std::optional<size_t> bytes) { g_failAfterBytes = bytes; }

bool SafeFile::Exists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// error is not cleared on entry, and a plain success leaves it alone. A caller that wants to
// notice a lost backup has to pass an empty string and look at it after a true result.
bool SafeFile::Replace(const std::string& path, std::string_view bytes, std::string& error,
                       const std::string& backupPath)
{
    const std::string tmp = path + ".tmp";
    if (!WriteFlushed(tmp, bytes, error)) {
        ::unlink(tmp.c_str());
        return false;
    }
    // A failed backup costs only the older copy; the new file is still written.
    std::string backupError;
    if (!backupPath.empty() && Exists(path)) KeepBackup(path, backupPath, backupError);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = Describe("cannot rename over", path);
        ::unlink(tmp.c_str());
        return false;
    }
    if (!SyncFolder(path, error)) {
        // The rename is done and the data is in the file; only its durability is unknown.
        error.clear();
    }
    if (!backupError.empty()) {
        error = "written, but the backup was not kept: " + backupError;
    }
    return true;
}

std::optional<std::string> SafeFile::ReadAll(const std::string& path, size_t maxBytes, std::string& error)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Describe("cannot open", path);
        return std::nullopt;
    }
    struct stat st {};
    // The check uses the open descriptor, so it concerns the very file being read even if the path
    // is renamed meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file: " + path;
        ::close(fd);
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = path + " is " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
                " it may be";
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Describe("cannot read", path);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > maxBytes) {  // grew while being read
            error = path + " is more than the " + std::to_string(maxBytes) + " bytes it may be";
            ::close(fd);
            return std::nullopt;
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
    // The stamp counts whole seconds; a second file set aside within the same second gets "-2",
    // the next "-3".
    for (int n = 2; std::filesystem::exists(target); ++n) target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        error = Describe("cannot rename", path);
        return "";
    }
    std::string syncError;
    SyncFolder(path, syncError);
    return target;
}
