#include "engine/core/DataFolder.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zb {

std::string DataFolder::DefaultPath(std::string& error)
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // The XDG rules, which SDL follows only in part: an empty or relative XDG_DATA_HOME counts as
    // unset (SDL would take "" for a path and put the folder at "/zimbal/"). Nothing is made here.
    auto absolute = [](const char* value) { return value && value[0] == '/'; };
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (absolute(xdg)) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!absolute(home)) {
            const passwd* user = ::getpwuid(::getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!absolute(home)) {
            error = "no per-user data folder: neither XDG_DATA_HOME nor HOME names a folder";
            return {};
        }
        base = std::string(home) + "/.local/share";
    }
    if (base.back() != '/') base += '/';
    return base + "zimbal/";
#else
    // No organisation: the folder is named after the game alone.
    char* path = SDL_GetPrefPath("", "zimbal");
    if (!path) {
        error = std::string("no per-user data folder: ") + SDL_GetError();
        return {};
    }
    std::string result = path;
    SDL_free(path);
    return result;
#endif
}

DataFolder::~DataFolder()
{
    if (m_lockFd >= 0) ::close(m_lockFd);  // closing drops the lock
}

DataFolder::ClaimResult DataFolder::Claim(const std::string& path, std::string& error)
{
    namespace fs = std::filesystem;
    if (path.empty()) {
        error = "no folder given";
        return ClaimResult::UNUSABLE;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_directory(status)) {
        error = "it is not a folder";
        return ClaimResult::UNUSABLE;
    }
    if (!fs::exists(status)) {
        fs::create_directories(path, ec);
        if (ec || !fs::is_directory(path)) {
            error = "it cannot be created (" + (ec ? ec.message() : std::string("not a folder")) + ")";
            return ClaimResult::UNUSABLE;
        }
    }
    // Making files in a folder takes both write and search permission on it.
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        error = std::string("it cannot be written (") + std::strerror(errno) + ")";
        return ClaimResult::UNUSABLE;
    }
    const std::string lockPath = (fs::path(path) / LOCK_FILE).string();
    // O_NOFOLLOW refuses a symbolic link in the lock file's place, and O_CLOEXEC keeps programs
    // the game starts from inheriting the descriptor, which would hold the lock after the game has
    // gone.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "its lock file " + lockPath + " cannot be opened (" + std::strerror(errno) + ")";
        return ClaimResult::UNUSABLE;
    }
#ifndef __EMSCRIPTEN__
    // flock, not fcntl: its lock belongs to this open file, so a second claim on the same
    // folder conflicts even from the same process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as close may overwrite errno.
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return ClaimResult::IN_USE;
        error = "its lock file " + lockPath + " cannot be locked (" + std::strerror(why) + ")";
        return ClaimResult::UNUSABLE;
    }
#endif
    // The old claim is dropped only once the new one is held.
    if (m_lockFd >= 0) ::close(m_lockFd);
    m_lockFd = fd;
    return ClaimResult::HELD;
}

}  // namespace zb
