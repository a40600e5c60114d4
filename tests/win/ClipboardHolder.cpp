// Another program for the tests: holds the clipboard open from the moment it
// signals the first event until the second one is set (or half a minute has
// passed, so that it never outlives a test that failed).
// Usage: clipboard_holder OPENED-EVENT DONE-EVENT
#include <windows.h>

#include "platform/GdiHandles.h"

using TOwnedHandle = TOwned<HANDLE, TNullHandleTraits<HANDLE, CloseHandle>>;

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const TOwnedHandle opened(OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]));
    const TOwnedHandle done(OpenEventA(SYNCHRONIZE, FALSE, argv[2]));
    if (!opened || !done || !OpenClipboard(nullptr)) return 1;
    SetEvent(opened.get());
    WaitForSingleObject(done.get(), 30000);
    CloseClipboard();
    return 0;
}
