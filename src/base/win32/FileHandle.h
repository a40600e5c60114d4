// Owns a Win32 file handle, which is INVALID_HANDLE_VALUE when empty.
#pragma once

#include <windows.h>

#include <cstddef>

#include "base/Owned.h"

struct TFileHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static bool Free(HANDLE handle) { return CloseHandle(handle) != 0; }
};

using TFileHandle = TOwned<HANDLE, TFileHandleTraits>;

// The most that one ReadFile or WriteFile moves: they take a DWORD count.
constexpr std::size_t largestFileTransfer = std::size_t{1} << 30;
