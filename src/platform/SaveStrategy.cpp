/*
 * Writes a whole buffer to a file handle, in as many WriteFile calls as it takes, or throws
 * EWriteError.
 */
#include "platform/SaveStrategy.h"

#include <algorithm>
#include <cstdint>

#include "platform/Errors.h"
#include "platform/FileCalls.h"

namespace {

// WriteFile takes a DWORD count.
constexpr std::size_t largestTransfer = 1u << 30;

} // namespace

void WriteAll(HANDLE file, const void* data, std::size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
        const auto ask = static_cast<DWORD>(std::min(count, largestTransfer));
        DWORD written = 0;
        // A call that succeeds with nothing written fails too: count would not shrink and the loop
        // would not end.
        if (!FileCalls.WriteFile(file, bytes, ask, &written, nullptr) || written == 0)
            throw EWriteError();
        bytes += written;
        count -= written;
    }
}
