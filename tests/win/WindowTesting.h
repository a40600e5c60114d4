// Helpers for driving the program's windows in-process under Wine.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Main.h"
#include "image/Bitmap.h"
#include "platform/GdiBitmap.h"
#include "platform/GdiHandles.h"

using TOwnedHandle = TOwned<HANDLE, TNullHandleTraits<HANDLE, CloseHandle>>;

// Sets up the application object once, as the program's start-up does.
void InitializeApplication();

// What every fixture of the main window shares: the application set up, the
// clipboard empty, and one window at a time. After each test the window is
// closed and the clipboard emptied, so that nothing of one test reaches the
// next.
class TWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The window shown centred, made without its start-up (FormCreate), or
    // with it as the program makes it: the clipboard's picture taken.
    void ShowNewWindow();
    void ShowCreatedWindow();
    // The window closed, and what closing it leaves queued (the request to
    // quit) handled, so that it cannot end the next window's boxes at once.
    void CloseWindow();
    std::string Panel(int panel) const { return Window->StatusBar().Text(panel); }
    // The window handles a message sent to it within five seconds.
    bool Answers() const;

    std::unique_ptr<TOrvanePreviewWindow> Window;
};

// The clipboard holding only this, put there by the test itself; the
// clipboard owns the bitmap once it has taken it.
void PutBitmapOnClipboard(TOwnedBitmap bitmap);
void PutTextOnClipboard(const std::wstring& text);
void EmptyTheClipboard();
// The clipboard holding only these formats, each with a copy of its bytes.
void PutOnClipboard(const std::vector<std::pair<UINT, std::vector<std::uint8_t>>>& formats,
                    TOwnedBitmap bitmap = {});
std::wstring ClipboardText();

// The pixels of the window's client area (0x00RRGGBB, top row first): as on
// the screen now, or painted afresh into memory through WM_PRINTCLIENT.
std::vector<std::uint32_t> ClientPixels(HWND window, bool onScreen);

// A device-independent section with the image's format, table and pixels.
TOwnedBitmap DibSectionOf(const TBitmap& image);

// A box of ours as the test saw it while it was open.
struct TSeenBox {
    std::string Caption;
    std::string Text;
    bool HasIcon = false;
    bool OwnerEnabled = true;
    RECT Frame{};
};

// Calls answer with each box of ours that comes to the front while action
// runs (the answers must close every box), and records what the box showed,
// in order. A box is in front when it is visible and enabled; one that is in
// front again after another box closed (an error shown over it) is answered
// and recorded again.
std::vector<TSeenBox> WatchBoxes(const std::function<void()>& action,
                                 const std::function<void(HWND box)>& answer);
// Every dialog-class window (#32770: our boxes, the system's message boxes
// and file dialogs) that this thread has now, visible or not.
std::vector<HWND> BoxesOfThisThread();

// The four ways a user closes one of our boxes: Enter, Esc, the OK button
// and the close box, each named.
std::vector<std::pair<const char*, std::function<void(HWND box)>>> WaysToCloseABox();

// Presses a key on the window through the thread's message queue, with the
// modifier keys given held down, and handles what it causes.
void PressKey(HWND window, UINT key, std::vector<UINT> held = {});
// The thread's keyboard state: these keys down, every other key up.
void HoldKeys(const std::vector<UINT>& held);

// Another program holding the clipboard open, for the lifetime of the
// object: a thread of our own stands for it, or a process of its own.
class TClipboardHolder {
public:
    enum class TKind { Thread, Process };
    explicit TClipboardHolder(TKind kind = TKind::Thread);
    ~TClipboardHolder();
    TClipboardHolder(const TClipboardHolder&) = delete;
    TClipboardHolder& operator=(const TClipboardHolder&) = delete;

private:
    void StartProcess(const std::wstring& opened, const std::wstring& done);

    TOwnedHandle FOpened, FDone, FProcess;
    std::thread FHolder;
};

// What another program (clipboard_peek.exe, from beside this program) got
// when it pasted the clipboard's bitmap: its size, then "B G R" at each point.
// This thread handles no messages while it waits, so a paste that needed an
// answer from us would not finish.
struct TPasted {
    bool Finished = false; // within the time given
    DWORD ExitCode = 0;    // 1: no bitmap to paste
    std::string Output;
};
TPasted PasteInAnotherProgram(const std::vector<POINT>& points, DWORD milliseconds = 20000);

// The address space taken in stretches of at least minimum bytes (reserved,
// nothing committed) for the lifetime of the object: an allocation larger
// than that fails then, as it does when memory runs out.
class TAddressSpaceTaken {
public:
    explicit TAddressSpaceTaken(std::size_t minimum);
    ~TAddressSpaceTaken();
    TAddressSpaceTaken(const TAddressSpaceTaken&) = delete;
    TAddressSpaceTaken& operator=(const TAddressSpaceTaken&) = delete;

private:
    std::vector<void*> FTaken;
};

// The bytes that the process's heaps (ours and the system's) hold in use.
std::size_t HeapBytesInUse();

std::string WindowText(HWND window);
int ScreenDpi();
