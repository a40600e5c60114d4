#include "base/win32/HeldFileRetry.h"

#include <windows.h>

#include <algorithm>

namespace {

bool Retry(const std::function<bool()>& call, unsigned waitMilliseconds, bool (*isHolders)(DWORD)) {
    const ULONGLONG start = GetTickCount64();
    DWORD pause = 10;
    for (;;) {
        if (call()) return true;
        const DWORD error = GetLastError();
        if (!isHolders(error) || GetTickCount64() - start >= waitMilliseconds) {
            SetLastError(error);
            return false;
        }
        Sleep(pause);
        pause = std::min<DWORD>(pause * 2, 200);
    }
}

bool IsSharingError(DWORD code) {
    return code == ERROR_SHARING_VIOLATION;
}

// After ERROR_UNABLE_TO_REMOVE_REPLACED both files keep their names, so the
// replace may simply be tried again.
bool IsHeldFileError(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED ||
           code == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

} // namespace

unsigned HeldFileWait(std::uint64_t fileBytes) {
    const std::uint64_t wait = heldFileShortestWait + fileBytes / (32u << 20) * 1000;
    return static_cast<unsigned>(std::min<std::uint64_t>(wait, heldFileLongestWait));
}

bool RetryWhileHeld(const std::function<bool()>& call, unsigned waitMilliseconds) {
    return Retry(call, waitMilliseconds, IsHeldFileError);
}

bool RetryWhileShared(const std::function<bool()>& call, unsigned waitMilliseconds) {
    return Retry(call, waitMilliseconds, IsSharingError);
}
