// Helpers for driving the program's windows in-process under Wine.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "image/Bitmap.h"
#include "platform/GdiBitmap.h"

// Sets up the application object once, as the program's start-up does.
void InitializeApplication();

// The clipboard holding only this, put there by the test itself.
void PutBitmapOnClipboard(HBITMAP bitmap);
void PutTextOnClipboard(const std::wstring& text);
void EmptyTheClipboard();
std::wstring ClipboardText();

// A device-independent section with the image's format, table and pixels.
HBITMAP DibSectionOf(const TBitmap& image);

// A box of ours as the test saw it while it was open.
struct TSeenBox {
    std::string Caption;
    std::string Text;
    bool HasIcon = false;
    bool OwnerEnabled = true;
    RECT Frame{};
};

// Calls answer with the first box of ours that opens while action runs (it
// must close the box), and records what the box showed. Boxes that appear
// are collected in order.
std::vector<TSeenBox> WatchBoxes(const std::function<void()>& action,
                                 const std::function<void(HWND box)>& answer);

// Presses a key on the window through the thread's message queue, with the
// modifier keys given held down, and handles what it causes.
void PressKey(HWND window, UINT key, std::vector<UINT> held = {});
// The thread's keyboard state: these keys down, every other key up.
void HoldKeys(const std::vector<UINT>& held);

// Another program holding the clipboard open, for the lifetime of the
// object (a thread of its own stands for it).
class TClipboardHolder {
public:
    TClipboardHolder();
    ~TClipboardHolder();
    TClipboardHolder(const TClipboardHolder&) = delete;
    TClipboardHolder& operator=(const TClipboardHolder&) = delete;

private:
    HANDLE FOpened, FDone;
    std::thread FHolder;
};

std::string WindowText(HWND window);
int ScreenDpi();
