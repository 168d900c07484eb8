#pragma once
// The game's data folder: where it is by default, and the claim a running game holds on it.
//
// One game per data folder: two games writing the same save would overwrite each other's
// progress (the second one's best score over the first one's). A game claims the folder before
// it touches any file in it and keeps the claim for its whole run: an advisory lock on the file
// "zimbal.lock" in the folder, which the system drops by itself when the process ends, however
// it ends (a kill -9 included), so a stale claim never keeps the next game out. The lock file
// itself stays; it holds nothing.
//
//   zb::DataFolder folder;
//   switch (folder.Claim(path, error)) { case zb::DataFolder::ClaimResult::HELD: ...run... }
//
// On the web build there is one game per browser tab and no locks: the claim only checks the
// folder.
#include <string>

namespace zb {

class DataFolder {
public:
    static constexpr const char* LOCK_FILE = "zimbal.lock";

    enum class ClaimResult {
        HELD,      // the folder is usable and ours until this object goes
        IN_USE,    // another running game holds it: touch nothing
        UNUSABLE,  // not a folder, cannot be made, or cannot be written; `error` says which
    };

    // The per-user folder for the game's data: on Linux "$XDG_DATA_HOME/zimbal/" when that is an
    // absolute path, else "$HOME/.local/share/zimbal/"; SDL's pref path elsewhere (which makes it).
    // On Linux nothing is made: Claim makes the folder. Empty, with `error` set, when the system
    // offers none.
    static std::string DefaultPath(std::string& error);

    DataFolder() = default;
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    ~DataFolder();

    // Makes the folder (with its parents) when missing, checks that it is a folder the game may
    // write, and takes the lock.
    ClaimResult Claim(const std::string& path, std::string& error);

private:
    int m_lockFd = -1;
};

}  // namespace zb
