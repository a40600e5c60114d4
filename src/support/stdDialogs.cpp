#include "support/stdDialogs.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Errors.h"
#include "platform/GdiHandles.h"
#include "platform/WideText.h"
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

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM list) {
    auto& windows = *reinterpret_cast<std::vector<HWND>*>(list);
    if (IsWindowVisible(window) && IsWindowEnabled(window)) windows.push_back(window);
    return TRUE;
}

// The box: a dialog made in memory, laid out when it starts.
class TAlertBox {
public:
    TAlertBox(std::string message, TAlertKind kind)
        : FMessage(std::move(message)), FLook(LookOf(kind)) {
        FCaption = FLook.Caption ? FLook.Caption : Narrow(Application.Title());
    }

    void Run();

private:
    static INT_PTR CALLBACK DialogProc(HWND box, UINT message, WPARAM wParam,
                                       LPARAM lParam) noexcept;
    void Lay();
    void CopyText() const;
    bool IsCopyKey(const MSG& message) const;

    std::string FMessage, FCaption;
    TKindLook FLook;
    HWND FBox = nullptr;
    TOwnedFont FFont;
    bool FClosed = false;
};

void TAlertBox::Run() {
    // One empty dialog template; the controls come in Lay().
    struct alignas(4) {
        DLGTEMPLATE Template;
        WORD Menu, Class, Title;
    } layout{};
    layout.Template.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    HWND owner = GetActiveWindow();
    if (owner) owner = GetAncestor(owner, GA_ROOT);
    if (owner == GetDesktopWindow()) owner = nullptr;
    FBox = CreateDialogIndirectParamW(Application.Instance(), &layout.Template, owner, DialogProc,
                                      reinterpret_cast<LPARAM>(this));
    if (!FBox) throw EOutOfResources();

    // Every other window of the program waits while the box is open.
    std::vector<HWND> disabled;
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow,
                      reinterpret_cast<LPARAM>(&disabled));
    std::erase(disabled, FBox);
    for (HWND window : disabled) EnableWindow(window, FALSE);

    ShowWindow(FBox, SW_SHOW);
    SetFocus(GetDlgItem(FBox, IDOK));
    MSG message;
    bool quit = false;
    while (!FClosed) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            quit = true;
            break;
        }
        if (IsCopyKey(message)) {
            CopyText();
            continue;
        }
        if (!IsDialogMessageW(FBox, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Enabled again before the box goes, so that focus returns to them.
    for (HWND window : disabled) EnableWindow(window, TRUE);
    DestroyWindow(FBox);
    if (quit) PostQuitMessage(static_cast<int>(message.wParam));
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
    std::memcpy(GlobalLock(memory.get()), text.c_str(), bytes);
    GlobalUnlock(memory.get());
    const TClipboardSession clipboard(FBox);
    EmptyClipboard();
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

    const HINSTANCE instance = Application.Instance();
    if (FLook.Icon) {
        HWND icon = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margin,
                                    margin, iconSize, iconSize, FBox,
                                    reinterpret_cast<HMENU>(iconId), instance, nullptr);
        SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, FLook.Icon)),
                     0);
    }
    HWND label = CreateWindowExW(0, L"STATIC", message.c_str(),
                                 WS_CHILD | WS_VISIBLE | SS_LEFT | SS_EDITCONTROL, textLeft, margin,
                                 measured.right, measured.bottom, FBox,
                                 reinterpret_cast<HMENU>(textId), instance, nullptr);
    HWND button = CreateWindowExW(
        0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
        (clientWidth - buttonWidth) / 2, clientHeight - margin - buttonHeight, buttonWidth,
        buttonHeight, FBox, reinterpret_cast<HMENU>(IDOK), instance, nullptr);
    for (HWND control : {label, button})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.get()), FALSE);
    SetWindowTextW(FBox, Widen(FCaption).c_str());

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(FBox, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(FBox, GWL_EXSTYLE)));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    SetWindowPos(FBox, HWND_TOP, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, 0);
}

INT_PTR CALLBACK TAlertBox::DialogProc(HWND box, UINT message, WPARAM wParam,
                                       LPARAM lParam) noexcept {
    try {
        if (message == WM_INITDIALOG) {
            auto* self = reinterpret_cast<TAlertBox*>(lParam);
            SetWindowLongPtrW(box, DWLP_USER, lParam);
            self->FBox = box;
            self->Lay();
            return FALSE; // focus is set by Run
        }
        auto* self = reinterpret_cast<TAlertBox*>(GetWindowLongPtrW(box, DWLP_USER));
        if (!self) return FALSE;
        if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            self->FClosed = true;
            return TRUE;
        }
        if (message == WM_CLOSE) {
            self->FClosed = true;
            return TRUE;
        }
    } catch (...) {
        Application.ShowCurrentException();
    }
    return FALSE;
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
