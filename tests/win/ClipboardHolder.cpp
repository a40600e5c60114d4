// Another program for the tests, in one of two ways:
//   clipboard_holder OPENED-EVENT DONE-EVENT
//     holds the clipboard open from the moment it signals the first event
//     until the second one is set (or half a minute has passed, so that it
//     never outlives a test that failed);
//   clipboard_holder never-render dib|png SECONDS
//     owns the clipboard, announcing a DIB or a PNG to be rendered when
//     asked (and prints "announced" then); asked, it answers nothing for
//     the seconds given, then ends.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/GdiHandles.h"

using TOwnedHandle = TOwned<HANDLE, TNullHandleTraits<HANDLE, CloseHandle>>;

namespace {

DWORD silence = 0;

LRESULT CALLBACK NeverRenders(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RENDERFORMAT) {
        Sleep(silence);
        ExitProcess(0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int NeverRender(const char* kind, const char* seconds) {
    silence = static_cast<DWORD>(std::strtoul(seconds, nullptr, 10)) * 1000;
    const UINT format = std::strcmp(kind, "png") == 0 ? RegisterClipboardFormatW(L"PNG") : CF_DIB;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = NeverRenders;
    windowClass.lpszClassName = L"NeverRenders";
    RegisterClassW(&windowClass);
    const HWND window =
        CreateWindowW(L"NeverRenders", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window || !OpenClipboard(window)) return 1;
    EmptyClipboard();
    SetClipboardData(format, nullptr);
    CloseClipboard();
    std::puts("announced");
    std::fflush(stdout);
    MSG message; // until asked, or for the seconds given and a minute more
    const UINT_PTR timer = SetTimer(nullptr, 0, silence + 60000, nullptr);
    while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER)
        DispatchMessageW(&message);
    KillTimer(nullptr, timer);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "never-render") == 0)
        return NeverRender(argv[2], argv[3]);
    if (argc != 3) return 2;
    const TOwnedHandle opened(OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]));
    const TOwnedHandle done(OpenEventA(SYNCHRONIZE, FALSE, argv[2]));
    if (!opened || !done || !OpenClipboard(nullptr)) return 1;
    SetEvent(opened.get());
    WaitForSingleObject(done.get(), 30000);
    CloseClipboard();
    return 0;
}
