// Names of the save's own files, beside the target (the new file written
// before it takes the target's name) or elsewhere (the copy of the old bytes
// of a save in place), and the files that earlier saves, cut short, left
// under such names. The names are made here rather than by GetTempFileNameW,
// which refuses folders near MAX_PATH characters; each carries a check of
// the target it is for (SaveRules.h), so that only the save's own files are
// ever taken for its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/win32/FileHandle.h"
#include "save/SaveRules.h"
#include "save/win32/HeldFileRetry.h"

// A name beside `beside` that nothing has: beside's own name, cut so that
// with the suffix of a file for target it fits `longest` characters. A name
// counts as taken unless the system says it is not there. Empty when every
// name tried was taken.
std::wstring SiblingName(const std::wstring& beside, const std::wstring& target,
                         std::size_t longest = 255);

// A new file of the save's own, with the right to rename or delete it
// through its handle.
struct TNewFile {
    std::wstring Name;
    TFileHandle File;
    // The longest name the folder took.
    std::size_t Longest = 255;
};

// Creates a new file beside `beside` for target into made, open for access
// and shared with nobody (so that no later save takes it for a leftover
// while this one runs), never taking over a file that is there, and writes
// the mark of an unfinished file into it. Where the file system finds the
// name too long (ERROR_FILENAME_EXCED_RANGE, or ERROR_INVALID_NAME on shares
// that count 255 bytes), a short one is tried. named is called with each
// name before the file is made, so that whatever must be ready once it
// exists (a message that names it) is made while nothing can be lost;
// between the creation and made's taking the handle nothing allocates.
// Returns the failure, None once made holds the file.
TFailure CreateOwnFile(const std::wstring& beside, const std::wstring& target, DWORD access,
                       TNewFile& made, const std::function<void(const std::wstring&)>& named);

// Deletes a file by name, waiting a moment for a holder to let go, and
// looks again: true once the name is seen free.
bool DeleteWhenFree(const std::wstring& path, THeldFileWait& wait);

// Removes a file the save made: through its handle where it is open (opened
// with DELETE access, which needs no right to delete in the folder), then by
// name once the handle is closed; no other handle of ours may hold it. True
// once the name is seen free.
bool RemoveMadeFile(TFileHandle& file, const std::wstring& path, THeldFileWait& wait);

// The files that earlier saves of target left beside `beside` (target
// itself, or its name in the temporary folder): the unfinished ones are
// removed, another program's and those a running save holds are left
// alone, and the ones that may hold the only copy of a picture (and any
// unfinished one that could not be removed) are returned, to be named.
std::vector<std::wstring> SettleLeftovers(const std::wstring& beside, const std::wstring& target);
