// A common-controls status bar with panels of fixed widths, the last one
// reaching to the right end. No size grip; the owner places it. The bar is
// a child window, so its parent destroys it too: the handle is let go as
// the bar goes, whoever destroys it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class TStatusBar {
public:
    TStatusBar() = default;
    ~TStatusBar();
    TStatusBar(const TStatusBar&) = delete;
    TStatusBar& operator=(const TStatusBar&) = delete;

    void Create(HWND parent, const std::vector<int>& panelWidths, HFONT font);
    HWND Handle() const { return FHandle; }
    void Place(int x, int y, int width, int height);
    // New widths for as many panels as Create was given (a new scale),
    // taking effect at the next Place; it needs no memory.
    void SetPanelWidths(const std::vector<int>& panelWidths);
    void SetFont(HFONT font);
    void SetText(int panel, const std::string& text);
    std::string Text(int panel) const;

private:
    void SendText(int panel, const wchar_t* text);
    static LRESULT CALLBACK BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR self) noexcept;

    HWND FHandle = nullptr;
    std::vector<int> FPanelRights;
};
