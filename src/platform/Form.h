// A top-level window that scrolls its content by itself: a horizontal bar
// when the content is wider than the client area, a vertical one when the
// content and the bar at the bottom are higher. It never resizes itself.
// The bottom bar stays at the bottom of the scrolled area, below the content.
// The keyboard scrolls as in other viewers: the arrow keys by a line, Page Up
// and Page Down by a page, Home and End to the top and the bottom; the wheel
// scrolls down and up, and sideways with Shift held.
#pragma once

#include <windows.h>

#include "platform/Window.h"

class TForm : public TWindow {
public:
    void Close() { PostMessageW(Handle(), WM_CLOSE, 0, 0); }
    // Shows the window centred on the primary screen.
    void ShowCentred();
    POINT ScrollPosition() const { return {FScrollX, FScrollY}; }

protected:
    // The size of what scrolls (without the bottom bar).
    virtual SIZE ContentSize() const = 0;
    virtual int BottomBarHeight() const = 0;
    virtual void PlaceBottomBar(int x, int y, int width) = 0;
    // Paints the content with its top-left corner at origin.
    virtual void PaintContent(HDC dc, POINT origin, const RECT& dirty) = 0;

    // The content changed size or look: scroll bars, bar place, repaint.
    void ContentChanged();
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateScrollBars();
    void UpdateBars();
    void ScrollTo(int x, int y);
    void ScrollContent(int dx, int dy);
    int Position(int bar) const;
    int NewPosition(int bar, WORD request) const;
    int ScrollLimit(int bar) const;
    // Scrolls along one bar, to position kept within the content.
    void ScrollAlong(int bar, int position);
    bool ScrollByKey(WPARAM key);
    void ScrollByWheel(int delta, bool sideways);
    void Layout();

    int FScrollX = 0, FScrollY = 0;
    int FPageWidth = 0, FPageHeight = 0;
    bool FUpdating = false;
};
