#include "platform/Application.h"

#include <commctrl.h>

#include <exception>
#include <string>

#include "base/ErrorDisplayText.h"
#include "base/win32/WideText.h"

TApplication Application;

void TApplication::Initialize(HINSTANCE instance) {
    FInstance = instance;
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (!FCom) FCom.emplace();
}

void TApplication::SetMainWindow(HWND window, HACCEL shortcuts) {
    FMainWindow = window;
    FShortcuts = shortcuts;
}

void TApplication::Dispatch(MSG& message) {
    // Shortcuts belong to the main window alone, and only while it is the
    // active window and no box of ours has disabled it.
    const bool mainActive =
        FMainWindow && GetActiveWindow() == FMainWindow && IsWindowEnabled(FMainWindow);
    if (mainActive && FShortcuts && TranslateAcceleratorW(FMainWindow, FShortcuts, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int TApplication::Run() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
    return static_cast<int>(message.wParam);
}

void TApplication::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (message.message != WM_QUIT) Dispatch(message);
}

// The box belongs to the window in front of the program (a box of ours
// while one is open, which is then active again afterwards), else to the
// main window, which is forgotten as it goes.
HWND TApplication::ErrorOwner() const {
    HWND active = GetActiveWindow();
    if (active && IsWindowEnabled(active)) return active;
    return FMainWindow;
}

void TApplication::ShowException(const std::exception& error) noexcept {
    // When not even the text can be made, memory has run out, whatever the
    // error was: that text takes no memory to show.
    const wchar_t* text = L"メモリが不足しています.";
    std::wstring message;
    try {
        message = Widen(FittedForBox(ErrorDisplayText(ErrorDisplayMessage(error))));
        text = message.c_str();
    } catch (...) {
    }
    MessageBoxW(ErrorOwner(), text, FTitle.c_str(), MB_OK | MB_ICONSTOP);
}

void TApplication::ShowCurrentException() noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        // Made without allocating (this must not throw); shown as a fault of
        // the program, as any error that is no platform error is.
        ShowException(std::exception());
    }
}
