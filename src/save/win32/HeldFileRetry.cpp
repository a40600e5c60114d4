/*
 * Repeats a file call while its failure is worth waiting for, with pauses set by the shared budget
 * and made by the caller's callback, or by Sleep where there is none.
 */
#include "save/win32/HeldFileRetry.h"

#include "base/win32/FileCalls.h"

std::uint64_t THeldFileWait::Now() const {
    return FileCalls.GetTickCount64();
}

void THeldFileWait::Pause(unsigned milliseconds) {
    if (!FSaid && FWaiting.Began) FWaiting.Began();
    FSaid = true;
    if (FWaiting.Pause)
        FWaiting.Pause(milliseconds);
    else
        FileCalls.Sleep(milliseconds);
}

TFailure RetryWhileHeld(const std::function<TFailure()>& call, THeldFileWait& wait) {
    for (unsigned attempt = 0;; ++attempt) {
        const std::uint64_t before = wait.Now();
        const TFailure failure = call();
        const std::uint64_t after = wait.Now();
        const unsigned pause =
            WorthWaitingFor(failure)
                ? wait.Budget.NextPause(attempt, after, after - before,
                                        HeldFileWait(wait.OldBytes, wait.NewBytes))
                : 0;
        // A pause of 0 is the loop's one way out, and the budget gets the end time first.
        if (pause == 0) {
            wait.Budget.Ended(after);
            return failure;
        }
        wait.Pause(pause);
    }
}
