#include "platform/AnsweringWait.h"

namespace {

// Never longer than this without taking a message, well inside the 5 s
// after which a window counts as hung.
constexpr DWORD LongestSilence = 250;

// The waits of this thread in progress: a wait may answer a message whose
// handler waits in turn.
thread_local int WaitsInProgress = 0;

class TWaitInProgress {
public:
    TWaitInProgress() { ++WaitsInProgress; }
    ~TWaitInProgress() { --WaitsInProgress; }
    TWaitInProgress(const TWaitInProgress&) = delete;
    TWaitInProgress& operator=(const TWaitInProgress&) = delete;
};

// Whether the wait for the handle (or for the time alone, with no handle)
// ended on the handle.
bool WaitOnce(HANDLE handle, DWORD milliseconds) {
    const DWORD count = handle ? 1 : 0;
    const DWORD result = MsgWaitForMultipleObjectsEx(count, handle ? &handle : nullptr,
                                                     milliseconds, QS_PAINT | QS_SENDMESSAGE, 0);
    return handle && result == WAIT_OBJECT_0;
}

bool Wait(HANDLE handle, DWORD milliseconds) {
    const TWaitInProgress inProgress;
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        AnswerPending();
        const ULONGLONG spent = GetTickCount64() - start;
        if (milliseconds != INFINITE && spent >= milliseconds) return false;
        DWORD slice = LongestSilence;
        if (milliseconds != INFINITE && milliseconds - spent < slice)
            slice = static_cast<DWORD>(milliseconds - spent);
        if (WaitOnce(handle, slice)) return true;
    }
}

} // namespace

void AnswerPending() {
    // Taking the paint messages alone also answers every message sent to
    // the thread (the system delivers those inside PeekMessage), and marks
    // the thread as one that takes its messages.
    // A window that leaves its area unpainted would be painted again and
    // again: one round of them is enough until the next wait.
    const TWaitInProgress inProgress;
    MSG message;
    for (int round = 0;
         round < 64 && PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++round)
        DispatchMessageW(&message);
}

bool WaitAnswering(HANDLE handle, DWORD milliseconds) {
    return Wait(handle, milliseconds);
}

void PauseAnswering(DWORD milliseconds) {
    Wait(nullptr, milliseconds);
}

bool AnsweringWaitInProgress() {
    return WaitsInProgress > 0;
}
