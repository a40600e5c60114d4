#include "platform/StatusBar.h"

#include <commctrl.h>

#include <iterator>

#include "base/Errors.h"
#include "base/win32/WideText.h"
#include "platform/Application.h"

TStatusBar::~TStatusBar() {
    if (FHandle) DestroyWindow(FHandle);
}

void TStatusBar::Create(HWND parent, const std::vector<int>& panelWidths, HFONT font) {
    // The right ends, worked out once: placing the bar needs no memory, so
    // that it cannot fail after a new picture has been shown.
    FPanelRights.assign(panelWidths.size() + 1, -1); // the last panel reaches the right end
    SetPanelWidths(panelWidths);
    // Placed by its owner (it sits at the bottom of the scrolled area, not of
    // the window), so none of the bar's own sizing.
    FHandle =
        CreateWindowExW(0, STATUSCLASSNAMEW, nullptr,
                        WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0,
                        0, 0, 0, parent, nullptr, Application.Instance(), nullptr);
    if (!FHandle) throw EOutOfResources();
    // The bar's messages pass through BarProc first, which sees it go. The
    // control's own window data stays the control's.
    if (!SetWindowSubclass(FHandle, BarProc, 0, reinterpret_cast<DWORD_PTR>(this))) {
        DestroyWindow(FHandle);
        FHandle = nullptr;
        throw EOutOfResources();
    }
    if (font) SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void TStatusBar::SetPanelWidths(const std::vector<int>& panelWidths) {
    int right = 0;
    for (std::size_t panel = 0; panel < panelWidths.size() && panel + 1 < FPanelRights.size();
         ++panel)
        FPanelRights[panel] = right += panelWidths[panel];
}

void TStatusBar::SetFont(HFONT font) {
    SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

LRESULT CALLBACK TStatusBar::BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR self) noexcept {
    if (message == WM_NCDESTROY) {
        // A subclass is removed before its window is gone.
        RemoveWindowSubclass(bar, BarProc, 0);
        reinterpret_cast<TStatusBar*>(self)->FHandle = nullptr;
    }
    return DefSubclassProc(bar, message, wParam, lParam);
}

void TStatusBar::Place(int x, int y, int width, int height) {
    MoveWindow(FHandle, x, y, width, height, TRUE);
    SendMessageW(FHandle, SB_SETPARTS, FPanelRights.size(),
                 reinterpret_cast<LPARAM>(FPanelRights.data()));
}

void TStatusBar::SetText(int panel, const std::string& text) {
    // A readout (always short) is converted on the stack: writing it after a
    // new picture has been shown cannot run out of memory.
    wchar_t readout[64];
    const int length =
        text.empty() ? 0
                     : MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           readout, static_cast<int>(std::size(readout)) - 1);
    if (length > 0 || text.empty()) {
        readout[length] = L'\0';
        SendText(panel, readout);
        return;
    }
    SendText(panel, Widen(text).c_str());
}

void TStatusBar::SendText(int panel, const wchar_t* text) {
    SendMessageW(FHandle, SB_SETTEXTW, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(text));
}

std::string TStatusBar::Text(int panel) const {
    const auto length =
        LOWORD(SendMessageW(FHandle, SB_GETTEXTLENGTHW, static_cast<WPARAM>(panel), 0));
    std::wstring text(length + 1u, L'\0');
    SendMessageW(FHandle, SB_GETTEXTW, static_cast<WPARAM>(panel),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return Narrow(text);
}
