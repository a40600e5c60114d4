// Names beside a file, for the new file written before it replaces the old
// one and for the old one's backup while it does. They are made here rather
// than by GetTempFileNameW, which refuses folders near MAX_PATH characters.
#pragma once

#include <string>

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
// folder), open for access, never taking over a file that is there. Where the file system
// finds the name too long (ERROR_FILENAME_EXCED_RANGE, or ERROR_INVALID_NAME
// on shares that count 255 bytes), a short one is tried. On failure the
// handle is empty and GetLastError() tells why.
TNewFile CreateSibling(const std::wstring& target,
                       DWORD access = GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES);

// Deletes a file, waiting a moment for a holder to let go; false when it is
// still there.
bool DeleteWhenFree(const std::wstring& path, unsigned waitMilliseconds);
