#pragma once
// The root of the stored effect scripts: every sequence, in file order. The shared root (Get) is
// what the effect player starts sequences from; the application root fills it once at start.
// Sequences are held by shared pointer: Copy shares them between roots instead of copying.
#include <memory>
#include <vector>

#include "src/uieff/UIEffSaveList.hpp"

class UIEffAllSaveData {
public:
    // The name is the effect tool's own: the script file's root element holds its sequences
    // under <_Save_list>, read and written by this field's name.
    std::vector<std::shared_ptr<UIEffSaveList>> _Save_list;  // NOLINT(bugprone-reserved-identifier)

    // The shared root record, created empty on first call.
    static UIEffAllSaveData* Get();
    // Empties _Save_list, then appends every element of list in order (shared, not copied).
    void Copy(const std::vector<std::shared_ptr<UIEffSaveList>>& list);

private:
    static std::unique_ptr<UIEffAllSaveData> instance;
};
