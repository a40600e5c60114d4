#include "support/stdDialogs.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "base/win32/WideText.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/GdiHandles.h"
#include "support/AlertText.h"

namespace {

struct TKindLook {
    UINT Sound;
    const char* Caption; // null: the application title
    const wchar_t* Icon; // null: none
};

TKindLook LookOf(TAlertKind kind) {
    switch (kind) {
    case TAlertKind::Warning:
        return {MB_ICONWARNING, "警告", IDI_WARNING};
    case TAlertKind::Error:
        return {MB_ICONERROR, "エラー", IDI_ERROR};
    case TAlertKind::Information:
        return {MB_ICONINFORMATION, "情報", IDI_INFORMATION};
    case TAlertKind::Confirmation:
        return {MB_ICONQUESTION, "確認", IDI_QUESTION};
    default:
        return {0, nullptr, nullptr};
    }
}

constexpr int textId = 100, iconId = 101;

struct TWindowList {
    std::vector<HWND> Windows;
    bool Complete = true;
};

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM list) noexcept {
    auto& found = *reinterpret_cast<TWindowList*>(list);
    try {
        if (IsWindowVisible(window) && IsWindowEnabled(window)) found.Windows.push_back(window);
        return TRUE;
    } catch (...) { // no room for the list: the caller raises the error
        found.Complete = false;
        return FALSE;
    }
}

std::vector<HWND> EnabledWindowsOfThisThread() {
    TWindowList found;
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&found));
    if (!found.Complete) throw EOutOfMemory();
    return std::move(found.Windows);
}

// The box: a dialog made in memory, laid out when it starts. However it ends
// (closed, a request to quit, an error), the windows it disabled are enabled
// again and the box is destroyed before the object goes.
class TAlertBox {
public:
    TAlertBox(std::string message, TAlertKind kind)
        : FMessage(std::move(message)), FLook(LookOf(kind)) {
        FCaption = FLook.Caption ? FLook.Caption : Narrow(Application.Title());
    }
    ~TAlertBox() { Finish(); }
    TAlertBox(const TAlertBox&) = delete;
    TAlertBox& operator=(const TAlertBox&) = delete;

    void Run();

private:
    struct TPlace {
        int X, Y, Width, Height;
    };

    static INT_PTR CALLBACK DialogProc(HWND box, UINT message, WPARAM wParam,
                                       LPARAM lParam) noexcept;
    void Create();
    void Lay();
    HWND AddControl(const wchar_t* className, const wchar_t* text, DWORD style, TPlace place,
                    int id) const;
    void DisableOtherWindows();
    std::optional<int> Loop();
    void Process(MSG& message) noexcept;
    void Finish() noexcept;
    void CopyText() const;
    bool IsCopyKey(const MSG& message) const;

    std::string FMessage, FCaption;
    TKindLook FLook;
    HWND FBox = nullptr; // null again once the box is destroyed
    TOwnedFont FFont;
    std::vector<HWND> FDisabled;
    std::exception_ptr FLayFailure;
    bool FClosed = false;
};

void TAlertBox::Run() {
    Create();
    DisableOtherWindows();
    ShowWindow(FBox, SW_SHOW);
    SetFocus(GetDlgItem(FBox, IDOK));
    const std::optional<int> quit = Loop();
    Finish();
    if (quit) PostQuitMessage(*quit); // for the loop that ends the program
}

void TAlertBox::Create() {
    // One empty dialog template; the controls come in Lay().
    struct alignas(4) {
        DLGTEMPLATE Template;
        WORD Menu, Class, Title;
    } layout{};
    layout.Template.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    HWND owner = GetActiveWindow();
    if (owner) owner = GetAncestor(owner, GA_ROOT);
    if (owner == GetDesktopWindow()) owner = nullptr;
    if (!CreateDialogIndirectParamW(Application.Instance(), &layout.Template, owner, DialogProc,
                                    reinterpret_cast<LPARAM>(this)))
        throw EOutOfResources();
    // A box that could not be laid out is not shown: its error goes on.
    if (FLayFailure) std::rethrow_exception(std::exchange(FLayFailure, nullptr));
}

// Every other window of the program waits while the box is open.
void TAlertBox::DisableOtherWindows() {
    FDisabled = EnabledWindowsOfThisThread();
    std::erase(FDisabled, FBox);
    for (HWND window : FDisabled) EnableWindow(window, FALSE);
}

// Until the box is closed; the exit code when the program is asked to quit.
std::optional<int> TAlertBox::Loop() {
    MSG message;
    while (!FClosed) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) return static_cast<int>(message.wParam);
        Process(message);
    }
    return std::nullopt;
}

// An error in the box's own work is shown, and the box carries on.
void TAlertBox::Process(MSG& message) noexcept {
    try {
        if (IsCopyKey(message)) {
            CopyText();
            return;
        }
    } catch (...) {
        Application.ShowCurrentException();
        return;
    }
    if (!FBox || !IsDialogMessageW(FBox, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TAlertBox::Finish() noexcept {
    // Enabled again before the box goes, so that focus returns to them.
    for (HWND window : FDisabled) EnableWindow(window, TRUE);
    FDisabled.clear();
    if (FBox) DestroyWindow(FBox);
}

bool TAlertBox::IsCopyKey(const MSG& message) const {
    return message.message == WM_KEYDOWN && message.wParam == 'C' &&
           (GetKeyState(VK_CONTROL) & 0x8000) &&
           (message.hwnd == FBox || IsChild(FBox, message.hwnd));
}

void TAlertBox::CopyText() const {
    MessageBeep(MB_OK);
    const std::wstring text = Widen(AlertClipboardText(FCaption, FMessage, {"OK"}));
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    TOwnedGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) throw EOutOfMemory();
    {
        TGlobalLock locked(memory.get());
        if (!locked.get()) throw EOutOfMemory();
        std::memcpy(locked.get(), text.c_str(), bytes);
    }
    const TClipboardSession clipboard(FBox);
    clipboard.Empty();
    if (SetClipboardData(CF_UNICODETEXT, memory.get())) memory.release(); // the clipboard's now
}

// Icon at the left, the text word-wrapped to at most half the screen's width
// beside it, the OK button centred below; the box centred on the screen.
void TAlertBox::Lay() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    FFont.reset(CreateFontIndirectW(&metrics.lfMessageFont));
    const TWindowDc dc(FBox);
    const TSelection font(dc.get(), FFont.get());
    TEXTMETRICW text;
    GetTextMetricsW(dc.get(), &text);
    const int unit = text.tmHeight; // spacing follows the font
    const int margin = unit, gap = unit / 2;
    const int iconSize = FLook.Icon ? GetSystemMetrics(SM_CXICON) : 0;
    const std::wstring message = Widen(FMessage);
    // A word too long for the width is broken as an edit control breaks it,
    // or cut where the system cannot break it.
    const int widest = GetSystemMetrics(SM_CXSCREEN) / 2;
    RECT measured{0, 0, widest, 0};
    DrawTextW(dc.get(), message.c_str(), -1, &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS);
    measured.right = std::min<LONG>(measured.right, widest);
    const int textLeft = margin + (iconSize ? iconSize + gap * 2 : 0);
    const int textHeight = std::max(static_cast<int>(measured.bottom), iconSize);
    const int buttonWidth = unit * 6, buttonHeight = unit * 2;
    const int clientWidth =
        std::max(textLeft + static_cast<int>(measured.right) + margin, buttonWidth + 2 * margin);
    const int clientHeight = margin + textHeight + gap * 2 + buttonHeight + margin;

    if (FLook.Icon) {
        HWND icon =
            AddControl(L"STATIC", nullptr, SS_ICON, {margin, margin, iconSize, iconSize}, iconId);
        SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, FLook.Icon)),
                     0);
    }
    AddControl(L"STATIC", message.c_str(), SS_LEFT | SS_EDITCONTROL,
               {textLeft, margin, measured.right, measured.bottom}, textId);
    AddControl(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON,
               {(clientWidth - buttonWidth) / 2, clientHeight - margin - buttonHeight, buttonWidth,
                buttonHeight},
               IDOK);
    SetWindowTextW(FBox, Widen(FCaption).c_str());

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(FBox, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(FBox, GWL_EXSTYLE)));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    SetWindowPos(FBox, HWND_TOP, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, 0);
}

// A visible child in the box's font. One that cannot be made is an error:
// the box is not shown without all of its controls.
HWND TAlertBox::AddControl(const wchar_t* className, const wchar_t* text, DWORD style, TPlace place,
                           int id) const {
    HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, place.X,
                                   place.Y, place.Width, place.Height, FBox,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   Application.Instance(), nullptr);
    if (!control) throw EOutOfResources();
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.get()), FALSE);
    return control;
}

INT_PTR CALLBACK TAlertBox::DialogProc(HWND box, UINT message, WPARAM wParam,
                                       LPARAM lParam) noexcept {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<TAlertBox*>(lParam);
        SetWindowLongPtrW(box, DWLP_USER, lParam);
        self->FBox = box;
        try {
            self->Lay();
        } catch (...) {
            self->FLayFailure = std::current_exception(); // raised by Create
        }
        return FALSE; // focus is set by Run
    }
    auto* self = reinterpret_cast<TAlertBox*>(GetWindowLongPtrW(box, DWLP_USER));
    if (!self) return FALSE;
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;
        self->FClosed = true;
        return TRUE;
    case WM_CLOSE:
        self->FClosed = true;
        return TRUE;
    case WM_NCDESTROY: // also when the system destroys the box with its owner
        SetWindowLongPtrW(box, DWLP_USER, 0);
        self->FBox = nullptr;
        self->FClosed = true;
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

void AlertBeep(TAlertKind kind) {
    const UINT sound = LookOf(kind).Sound;
    if (sound) MessageBeep(sound);
}

void ShowAlert(const std::string& message, TAlertKind kind, int /*helpContext: no help file*/) {
    AlertBeep(kind);
    TAlertBox box(message, kind);
    box.Run();
}
