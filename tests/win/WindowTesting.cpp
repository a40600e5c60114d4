#include "WindowTesting.h"

#include <algorithm>
#include <cstring>

#include "platform/Application.h"
#include "platform/GdiBitmap.h"
#include "platform/GdiHandles.h"
#include "platform/WideText.h"

void InitializeApplication() {
    static bool done = false;
    if (done) return;
    Application.Initialize(GetModuleHandleW(nullptr));
    Application.SetTitle(L"Orvane");
    done = true;
}

namespace {

void Replace(UINT format, HANDLE data) {
    OpenClipboard(nullptr);
    EmptyClipboard();
    if (data) SetClipboardData(format, data);
    CloseClipboard();
}

} // namespace

void PutBitmapOnClipboard(HBITMAP bitmap) {
    Replace(CF_BITMAP, bitmap);
}

void PutTextOnClipboard(const std::wstring& text) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    Replace(CF_UNICODETEXT, memory);
}

void EmptyTheClipboard() {
    Replace(0, nullptr);
}

std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

HBITMAP DibSectionOf(const TBitmap& image) {
    const TDibInfo info = DibInfoOf(image.Format(), image.Width(), -image.Height());
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    const std::size_t stride = RowBytes(image.Width(), image.Format().BitCount);
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(static_cast<std::uint8_t*>(bits) + y * stride, image.ScanLine(y), stride);
    return section;
}

TClipboardHolder::TClipboardHolder()
    : FOpened(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      FDone(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    FHolder = std::thread([this] {
        OpenClipboard(nullptr);
        SetEvent(FOpened);
        WaitForSingleObject(FDone, INFINITE);
        CloseClipboard();
    });
    WaitForSingleObject(FOpened, INFINITE);
}

TClipboardHolder::~TClipboardHolder() {
    SetEvent(FDone);
    FHolder.join();
    CloseHandle(FOpened);
    CloseHandle(FDone);
}

std::string WindowText(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return Narrow(text);
}

namespace {

struct TWatch {
    std::vector<TSeenBox> Seen;
    std::function<void(HWND)> Answer;
    HWND Owner = nullptr;
};
TWatch* watch = nullptr;

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    wchar_t name[64];
    GetClassNameW(window, name, 64);
    if (IsWindowVisible(window) && std::wstring(name) == L"#32770") {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK ReadChild(HWND child, LPARAM seen) {
    auto& box = *reinterpret_cast<TSeenBox*>(seen);
    wchar_t name[64];
    GetClassNameW(child, name, 64);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (std::wstring(name) == L"Static" || std::wstring(name) == L"STATIC") {
        if ((style & SS_TYPEMASK) == SS_ICON)
            box.HasIcon = true;
        else
            box.Text = WindowText(child);
    }
    return TRUE;
}

void CALLBACK LookForBox(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box || !watch) return;
    KillTimer(nullptr, timer);
    TSeenBox seen;
    seen.Caption = WindowText(box);
    EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&seen));
    seen.OwnerEnabled = watch->Owner ? IsWindowEnabled(watch->Owner) != 0 : true;
    GetWindowRect(box, &seen.Frame);
    watch->Seen.push_back(seen);
    watch->Answer(box);
}

} // namespace

std::vector<TSeenBox> WatchBoxes(const std::function<void()>& action,
                                 const std::function<void(HWND)>& answer) {
    TWatch current{{}, answer, Application.MainWindow()};
    watch = &current;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, LookForBox);
    action();
    KillTimer(nullptr, timer);
    watch = nullptr;
    return current.Seen;
}

void HoldKeys(const std::vector<UINT>& held) {
    BYTE keys[256] = {};
    for (const UINT k : held) keys[k] = 0x80;
    SetKeyboardState(keys);
}

void PressKey(HWND window, UINT key, std::vector<UINT> held) {
    HoldKeys(held);
    const bool alt = std::find(held.begin(), held.end(), VK_MENU) != held.end();
    PostMessageW(window, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, alt ? (1 << 29) : 0);
    PostMessageW(window, alt ? WM_SYSKEYUP : WM_KEYUP, key, (alt ? (1 << 29) : 0) | (3u << 30));
    Application.ProcessMessages();
    HoldKeys({});
}

int ScreenDpi() {
    const TWindowDc screen(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}
