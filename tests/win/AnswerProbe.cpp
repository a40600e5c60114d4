// Another program for the end-to-end tests: watches the program's window
// as Windows does, by sending it a message again and again, and prints the
// longest it took to answer and whether the system ever counted the window
// as hung.
// Usage: answer_probe SECONDS; exits with 1 when there is no window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const ULONGLONG seconds = std::strtoull(argv[1], nullptr, 10);
    const HWND window = FindWindowW(L"TOrvanePreviewWindow", nullptr);
    if (!window) return 1;
    ULONGLONG longest = 0;
    bool hung = false;
    const ULONGLONG start = GetTickCount64();
    while (GetTickCount64() - start < seconds * 1000) {
        const ULONGLONG sent = GetTickCount64();
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
        const ULONGLONG took = GetTickCount64() - sent;
        if (took > longest) longest = took;
        if (IsHungAppWindow(window)) hung = true;
        Sleep(50);
    }
    std::printf("%llu %d\n", longest, hung ? 1 : 0);
    return 0;
}
