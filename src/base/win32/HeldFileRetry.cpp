/*
 * Repeats a call while its failure is worth waiting for, sleeping between tries as the budget
 * allows.
 */
#include "base/win32/HeldFileRetry.h"

#include "base/win32/CallFailure.h"
#include "base/win32/FileCalls.h"

DWORD RetryWhileHeld(const std::function<DWORD()>& call, TWaitBudget& budget,
                     std::uint64_t fileBytes) {
    for (unsigned attempt = 0;; ++attempt) {
        const DWORD code = call();
        if (!WorthWaitingFor(FailureOf(code))) return code;
        const unsigned pause = budget.NextPause(attempt, fileBytes);
        // A pause of 0 means no more waiting is granted.
        if (pause == 0) return code;
        FileCalls.Sleep(pause);
    }
}
