#include "platform/Application.h"

#include <commctrl.h>

#include <stdexcept>

#include "platform/ErrorDisplayText.h"
#include "platform/WideText.h"

TApplication Application;

void TApplication::Initialize(HINSTANCE instance) {
    FInstance = instance;
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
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
// main window.
HWND TApplication::ErrorOwner() const {
    HWND active = GetActiveWindow();
    if (active && IsWindowEnabled(active)) return active;
    return FMainWindow && IsWindow(FMainWindow) ? FMainWindow : nullptr;
}

void TApplication::ShowException(const std::exception& error) noexcept {
    try {
        const std::wstring text = Widen(ErrorDisplayText(error.what()));
        MessageBoxW(ErrorOwner(), text.c_str(), FTitle.c_str(), MB_OK | MB_ICONSTOP);
    } catch (...) {
        // Not even the text could be made: at least say that something failed.
        MessageBoxW(nullptr, L"?", L"Orvane", MB_OK | MB_ICONSTOP);
    }
}

void TApplication::ShowCurrentException() noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(std::runtime_error("?"));
    }
}
