// Names beside a file, for the new file written before it replaces the old
// one and for the old one's backup while it does. They are made here rather
// than by GetTempFileNameW, which refuses folders near MAX_PATH characters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/SaveRules.h"
#include "base/win32/FileHandle.h"

// A name in target's folder that nothing has: target's own name, cut so
// that with a suffix of its own it fits `longest` characters. A name counts
// as taken unless the system says it is not there. Empty when every name
// tried was taken.
std::wstring SiblingName(const std::wstring& target, std::size_t longest = 255);

// A new, empty file, with the right to rename or delete it through its
// handle.
struct TNewFile {
    std::wstring Name;
    TFileHandle File;
    // The longest name the folder took: other names made beside the target
    // (a backup's) are cut to it as well.
    std::size_t Longest = 255;
};

// Creates a new file beside target (or under target's name in another
// folder) into made, open for access, never taking over a file that is
// there. Where the file system finds the name too long
// (ERROR_FILENAME_EXCED_RANGE, or ERROR_INVALID_NAME on shares that count
// 255 bytes), a short one is tried. named is called with each name before
// the file is made, so that whatever must be ready once it exists (a
// message that names it) is made while nothing can be lost; between the
// creation and made's taking the handle nothing allocates. Returns the
// failure's code, 0 once made holds the file.
DWORD CreateSibling(const std::wstring& target, DWORD access, TNewFile& made,
                    const std::function<void(const std::wstring&)>& named);

// Deletes a file by name, waiting a moment for a holder to let go, and
// looks again: true once the name is seen free.
bool DeleteWhenFree(const std::wstring& path, TWaitBudget& budget, std::uint64_t fileBytes);

// Removes a file the save made: through its handle where it is open (opened
// with DELETE access, which needs no right to delete in the folder), then by
// name once the handle is closed; no other handle of ours may hold it. True
// once the name is seen free.
bool RemoveMadeFile(TFileHandle& file, const std::wstring& path, TWaitBudget& budget,
                    std::uint64_t fileBytes);
