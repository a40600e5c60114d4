// Names beside a file, for the new file written before it replaces the old
// one and for the old one's backup while it does. They are made here rather
// than by GetTempFileNameW, which refuses folders near MAX_PATH characters.
#pragma once

#include <string>

#include "base/win32/FileHandle.h"

// Whether a file or folder of that name exists.
bool PathExists(const std::wstring& path);

// A name in target's folder that nothing has yet: target's own name, cut to
// fit the file system's 255 characters, with a suffix of its own.
std::wstring SiblingName(const std::wstring& target);

// Creates a new, empty file beside target for writing, never taking over a
// file that is there. On failure the handle is empty and GetLastError()
// tells why.
TFileHandle CreateSibling(const std::wstring& target, std::wstring& name);

// Deletes a file, waiting a moment for a holder to let go; false when it is
// still there.
bool DeleteWhenFree(const std::wstring& path);
