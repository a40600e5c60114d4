#include "base/win32/HeldFileRetry.h"

#include <windows.h>

#include <algorithm>

namespace {

// The codes such a holder causes.
bool IsHeldFileError(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED;
}

} // namespace

bool RetryWhileHeld(const std::function<bool()>& call) {
    const ULONGLONG start = GetTickCount64();
    DWORD pause = 10;
    for (;;) {
        if (call()) return true;
        const DWORD error = GetLastError();
        if (!IsHeldFileError(error) || GetTickCount64() - start >= heldFileWaitMilliseconds) {
            SetLastError(error);
            return false;
        }
        Sleep(pause);
        pause = std::min<DWORD>(pause * 2, 200);
    }
}
