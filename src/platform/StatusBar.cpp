#include "platform/StatusBar.h"

#include <commctrl.h>

#include "platform/Application.h"
#include "platform/Errors.h"
#include "platform/WideText.h"

TStatusBar::~TStatusBar() {
    if (FHandle && IsWindow(FHandle)) DestroyWindow(FHandle);
}

void TStatusBar::Create(HWND parent, std::vector<int> panelWidths, HFONT font) {
    FPanelWidths = std::move(panelWidths);
    // Placed by its owner (it sits at the bottom of the scrolled area, not of
    // the window), so none of the bar's own sizing.
    FHandle =
        CreateWindowExW(0, STATUSCLASSNAMEW, nullptr,
                        WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0,
                        0, 0, 0, parent, nullptr, Application.Instance(), nullptr);
    if (!FHandle) throw EOutOfResources();
    if (font) SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void TStatusBar::Place(int x, int y, int width, int height) {
    MoveWindow(FHandle, x, y, width, height, TRUE);
    std::vector<int> rights;
    int right = 0;
    for (const int w : FPanelWidths) rights.push_back(right += w);
    rights.push_back(-1); // the last panel reaches the right end
    SendMessageW(FHandle, SB_SETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
}

void TStatusBar::SetText(int panel, const std::string& text) {
    const std::wstring wide = Widen(text);
    SendMessageW(FHandle, SB_SETTEXTW, static_cast<WPARAM>(panel),
                 reinterpret_cast<LPARAM>(wide.c_str()));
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
