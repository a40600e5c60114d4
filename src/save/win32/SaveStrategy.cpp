/*
 * Writes a buffer in pieces of at most largestFileTransfer bytes, going on after a short write
 * from where it stopped.
 */
#include "save/win32/SaveStrategy.h"

#include <algorithm>
#include <cstdint>

#include "base/Errors.h"
#include "base/win32/FileCalls.h"
#include "base/win32/FileHandle.h"

bool WriteAllOf(HANDLE file, const void* data, std::size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
        const auto ask = static_cast<DWORD>(std::min(count, largestFileTransfer));
        DWORD written = 0;
        // A success that wrote nothing counts as failure, or the loop would never end.
        if (!FileCalls.WriteFile(file, bytes, ask, &written, nullptr) || written == 0) return false;
        bytes += written;
        count -= written;
    }
    return true;
}
