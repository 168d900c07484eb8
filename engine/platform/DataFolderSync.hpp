#pragma once
// A file in the data folder was put in place. On the desktop the file system keeps it; in the
// browser the data folder lives in memory over IndexedDB, and this starts copying the folder out
// at once (the page sets the copy up; a request while one runs queues one more), so that closing
// the tab right after a save loses nothing.
namespace zb {

class DataFolderSync {
public:
    static void Request();
};

}  // namespace zb
