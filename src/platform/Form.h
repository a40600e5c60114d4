// A top-level window that scrolls its content by itself: a horizontal bar
// when the content is wider than the client area, a vertical one when the
// content and the bar at the bottom are higher. It never resizes itself.
// The bottom bar stays at the bottom of the scrolled area, below the content.
// The keyboard scrolls as in other viewers: the arrow keys by a line, Page Up
// and Page Down by a page, Home and End to the top and the bottom; the wheel
// scrolls down and up, and sideways with Shift held.
// Its sizes are laid out for 96 dpi and follow the scale of the screen it is
// on: when it moves to a screen of another scale it takes the rectangle the
// system offers for it there, and what it shows of its content stays 1:1.
// A close that another program sends while a command of the thread waits
// (AnsweringWait.h) is carried out once the command has ended; the end of
// the session is refused then, with the reason.
#pragma once

#include <windows.h>

#include "platform/Window.h"

class TForm : public TWindow {
public:
    void Close() { PostMessageW(Handle(), WM_CLOSE, 0, 0); }
    // Shows the window centred on the primary screen.
    void ShowCentred();
    POINT ScrollPosition() const { return {FScrollX, FScrollY}; }
    // The scale the window is laid out for now (96 is 100 %).
    int Dpi() const { return FDpi; }
    // Pixels laid out for 96 dpi, at the window's scale.
    int Scaled(int pixels) const;

protected:
    // Makes the window, its client area clientAt96 at the scale of the
    // screen it is made on.
    void CreateForm(const wchar_t* className, const wchar_t* caption, DWORD style, DWORD exStyle,
                    HMENU menu, SIZE clientAt96);
    // The scale has changed (Dpi() is the new one): fonts and bars follow,
    // before the window takes its new size.
    virtual void DpiChanged() {}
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
    void MoveToCentre();
    // Takes the new scale and the rectangle for the window at it.
    void FollowDpi(int dpi, const RECT& frame);
    SIZE FrameSize(int dpi) const;
    // Answers that a command is still running when the session would end.
    void RefuseEndOfSession();

    int FDpi = 96;
    SIZE FClientAt96{};
    int FScrollX = 0, FScrollY = 0;
    int FPageWidth = 0, FPageHeight = 0;
    bool FUpdating = false;
};
