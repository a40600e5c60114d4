// The application object: title, message loop, and the default error display
// that every error no command handles ends in.
#pragma once

#include <windows.h>

#include <exception>
#include <optional>
#include <string>

#include "platform/ComApartment.h"

class TApplication {
public:
    // Also starts COM on this thread (for the imaging component), once.
    void Initialize(HINSTANCE instance);
    HINSTANCE Instance() const { return FInstance; }

    // Shown on the taskbar button and as the caption of the error display.
    const std::wstring& Title() const { return FTitle; }
    void SetTitle(std::wstring title) { FTitle = std::move(title); }

    // The window whose shortcuts the loop translates, while it is active and
    // enabled (no modal box open).
    void SetMainWindow(HWND window, HACCEL shortcuts);
    HWND MainWindow() const { return FMainWindow; }
    HACCEL Shortcuts() const { return FShortcuts; }

    // Runs the message loop until the main window has closed.
    int Run();
    // Handles the messages waiting now, as the loop would (for tests; a
    // request to quit is dropped).
    void ProcessMessages();

    // The default error display: a system message box with the title as
    // caption, a stop icon and OK, saying what ErrorDisplayMessage says of
    // the error. The program carries on afterwards.
    void ShowException(const std::exception& error) noexcept;
    // The same for whatever is being handled in a catch block.
    void ShowCurrentException() noexcept;

private:
    void Dispatch(MSG& message);
    HWND ErrorOwner() const;

    HINSTANCE FInstance = nullptr;
    std::optional<TComApartment> FCom;
    std::wstring FTitle;
    HWND FMainWindow = nullptr;
    HACCEL FShortcuts = nullptr;
};

extern TApplication Application;
