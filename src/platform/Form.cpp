#include "platform/Form.h"

#include <algorithm>

#include "platform/AnsweringWait.h"
#include "platform/Dpi.h"
#include "platform/GdiHandles.h"

namespace {

// Guards the scroll-bar update against re-entry: showing or hiding a bar
// sends WM_SIZE, which would start the update again. Cleared on every path,
// or the bars would never change again.
class TUpdating {
public:
    explicit TUpdating(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TUpdating() { FFlag = false; }
    TUpdating(const TUpdating&) = delete;
    TUpdating& operator=(const TUpdating&) = delete;

private:
    // A reference, so that the guard clears the form's own flag; that flag must outlive the guard.
    bool& FFlag;
};

// Posted to itself when the window refused the end of the session: taken
// once the command that waited has ended, and the refusal with it.
constexpr UINT BusyEnded = WM_APP;

} // namespace

void TForm::CreateForm(const wchar_t* className, const wchar_t* caption, DWORD style, DWORD exStyle,
                       HMENU menu, SIZE clientAt96) {
    FClientAt96 = clientAt96;
    // The scale is known once the window is on a screen: made first, sized then.
    CreateHandle(className, caption, style, exStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr,
                 menu);
    FDpi = WindowDpi(Handle());
    // FrameSize reads the style and the menu back from the window, so the handle has to exist by
    // now.
    const SIZE size = FrameSize(FDpi);
    SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A save the system ends loses no file, but the command the user asked for
// would be cut off: the system is told why it has to wait, and the user may
// still end the program from there.
void TForm::RefuseEndOfSession() {
    ShutdownBlockReasonCreate(Handle(), L"処理の途中です。終わるまでお待ちください。");
    PostMessageW(Handle(), BusyEnded, 0, 0);
}

int TForm::Scaled(int pixels) const {
    return ScaledToDpi(pixels, FDpi);
}

// Scales the client area from its 96 dpi size each time rather than from the current size, so
// rounding does not add up over several changes of scale.
SIZE TForm::FrameSize(int dpi) const {
    const SIZE client{ScaledToDpi(FClientAt96.cx, dpi), ScaledToDpi(FClientAt96.cy, dpi)};
    return FrameSizeForDpi(client, static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE)),
                           GetMenu(Handle()) != nullptr,
                           static_cast<DWORD>(GetWindowLongW(Handle(), GWL_EXSTYLE)), dpi);
}

void TForm::ShowCentred() {
    MoveToCentre();
    // Moved onto a screen of another scale (made on another one), the window
    // takes its sizes there before anyone sees it.
    const int dpi = WindowDpi(Handle());
    // If the move has already brought WM_DPICHANGED, FDpi matches by now and this block is
    // skipped.
    if (dpi != FDpi) {
        const SIZE size = FrameSize(dpi);
        // The rectangle's corner at (0, 0) is provisional. The size changes here, so the window
        // has to be centred again afterwards.
        FollowDpi(dpi, {0, 0, size.cx, size.cy});
        MoveToCentre();
    }
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
}

void TForm::MoveToCentre() {
    RECT frame;
    GetWindowRect(Handle(), &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // A frame 800 wide on a 1920 screen starts at 560. One wider than the screen gets a negative
    // start and overhangs both sides equally.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Switches FDpi first, because DpiChanged and the Scaled calls made from it must see the new
// scale. If DpiChanged throws, the old scale comes back and the window has not been resized, so
// the two still agree.
void TForm::FollowDpi(int dpi, const RECT& frame) {
    const int before = FDpi;
    FDpi = dpi;
    try {
        DpiChanged();
    } catch (...) {
        FDpi = before;
        throw;
    }
    SetWindowPos(Handle(), nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ContentChanged(); // the bars, even where the size stayed
}

void TForm::ContentChanged() {
    UpdateScrollBars();
    InvalidateRect(Handle(), nullptr, TRUE);
}

// Decides both bars together: showing one narrows the room for the other.
void TForm::UpdateScrollBars() {
    // The outer update is still at work and will finish with the final sizes, so the nested call
    // has nothing to add.
    if (FUpdating) return;
    {
        const TUpdating updating(FUpdating);
        UpdateBars();
    }
    // Runs after the bars have settled, because it reads the page sizes that UpdateBars has just
    // stored.
    Layout();
}

void TForm::UpdateBars() {
    RECT client;
    GetClientRect(Handle(), &client);
    const LONG style = GetWindowLongW(Handle(), GWL_STYLE);
    const int barWidth = SystemMetricForDpi(SM_CXVSCROLL, FDpi);
    const int barHeight = SystemMetricForDpi(SM_CYHSCROLL, FDpi);
    // The client area leaves out bars that are showing, so their thickness is added back to get
    // the room without bars: 783 plus a bar of 17 gives 800. Without this the decision would
    // depend on which bars happened to be visible before.
    const int fullWidth = client.right + ((style & WS_VSCROLL) ? barWidth : 0);
    const int fullHeight = client.bottom + ((style & WS_HSCROLL) ? barHeight : 0);
    const SIZE content = ContentSize();
    const int contentHeight = content.cy + BottomBarHeight();
    bool horizontal = false, vertical = false;
    // One bar can make the other necessary. Take room of 800 by 600, bars of 17 and content of 790
    // by 700: the first round finds only the vertical bar, the second finds 790 wider than 783 and
    // adds the horizontal one, and the third confirms both.
    for (int round = 0; round < 3; ++round) {
        horizontal = content.cx > fullWidth - (vertical ? barWidth : 0);
        vertical = contentHeight > fullHeight - (horizontal ? barHeight : 0);
    }
    FPageWidth = fullWidth - (vertical ? barWidth : 0);
    FPageHeight = fullHeight - (horizontal ? barHeight : 0);
    // The old position is kept for the shift at the end. With content 1000 wide and scrolled to
    // 400, a page growing from 600 to 800 lowers the limit to 200, so the picture must move 200 to
    // the right. ScrollLimit reads the page sizes, which is why they are stored first.
    const int oldX = FScrollX, oldY = FScrollY;
    FScrollX = std::clamp(FScrollX, 0, ScrollLimit(SB_HORZ));
    FScrollY = std::clamp(FScrollY, 0, ScrollLimit(SB_VERT));

    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range is inclusive, hence the minus one. Windows lets the thumb reach nMax - nPage + 1,
    // so content of 1000 and a page of 800 give 200, the same as ScrollLimit.
    info.nMax = horizontal ? content.cx - 1 : 0;
    info.nPage = horizontal ? static_cast<UINT>(FPageWidth) : 0;
    info.nPos = FScrollX;
    SetScrollInfo(Handle(), SB_HORZ, &info, TRUE);
    info.nMax = vertical ? contentHeight - 1 : 0;
    info.nPage = vertical ? static_cast<UINT>(FPageHeight) : 0;
    info.nPos = FScrollY;
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
    ShowScrollBar(Handle(), SB_HORZ, horizontal);
    ShowScrollBar(Handle(), SB_VERT, vertical);
    // A larger window has less to scroll: what is on the screen moves with
    // the position, or it would show the content where it was.
    ScrollContent(oldX - FScrollX, oldY - FScrollY);
}

// Puts the bottom bar at the window's lower edge when the content is short and below the content
// when it is tall. With a page of 600 and a bar of 40, content of 300 puts it at 560, and content
// of 700 puts it at 700 less the scroll offset.
void TForm::Layout() {
    const SIZE content = ContentSize();
    const int barHeight = BottomBarHeight();
    const int rangeWidth = std::max<int>(FPageWidth, content.cx);
    const int rangeHeight = std::max<int>(FPageHeight, content.cy + barHeight);
    PlaceBottomBar(-FScrollX, rangeHeight - barHeight - FScrollY, rangeWidth);
}

void TForm::ScrollTo(int x, int y) {
    if (x == FScrollX && y == FScrollY) return;
    // Old minus new: going from 0 down to 50 gives -50, which moves the picture up.
    const int dx = FScrollX - x, dy = FScrollY - y;
    FScrollX = x;
    FScrollY = y;
    SetScrollPos(Handle(), SB_HORZ, x, TRUE);
    SetScrollPos(Handle(), SB_VERT, y, TRUE);
    ScrollContent(dx, dy);
}

void TForm::ScrollContent(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    // Child windows move along with the pixels, since ScrollTo does not call Layout. The uncovered
    // strip is invalidated and gets drawn by the next WM_PAINT.
    ScrollWindowEx(Handle(), dx, dy, nullptr, nullptr, nullptr, nullptr,
                   SW_INVALIDATE | SW_ERASE | SW_SCROLLCHILDREN);
}

// Where a scroll-bar request leads, before it is kept within the content.
int TForm::NewPosition(int bar, WORD request) const {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(Handle(), bar, &info);
    const int page = static_cast<int>(info.nPage);
    const int line = Scaled(16);
    int position = Position(bar);
    switch (request) {
    case SB_LINEUP:
        position -= line;
        break;
    case SB_LINEDOWN:
        position += line;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // Taken from the scroll info because the message itself carries just 16 bits of the thumb
        // position, too few for very large content.
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        // This lies beyond the furthest position; ScrollAlong brings it back, for example from 999
        // to 200 with a page of 800.
        position = info.nMax;
        break;
    default:
        break;
    }
    return position;
}

int TForm::Position(int bar) const {
    return bar == SB_HORZ ? FScrollX : FScrollY;
}

void TForm::ScrollAlong(int bar, int position) {
    // Bar, key and wheel requests all pass through this clamp, so they may ask for positions
    // outside the content.
    position = std::clamp(position, 0, ScrollLimit(bar));
    if (bar == SB_HORZ)
        ScrollTo(position, FScrollY);
    else
        ScrollTo(FScrollX, position);
}

// The furthest the content scrolls; 0 where it fits.
int TForm::ScrollLimit(int bar) const {
    const SIZE content = ContentSize();
    if (bar == SB_HORZ) return std::max(0, static_cast<int>(content.cx) - FPageWidth);
    return std::max(0, static_cast<int>(content.cy) + BottomBarHeight() - FPageHeight);
}

void TForm::ScrollByWheel(int delta, bool sideways) {
    const int bar = sideways ? SB_HORZ : SB_VERT;
    // A positive delta means away from the user, which lowers the position. Multiplying before
    // dividing keeps the small steps of fine wheels: at 96 dpi a delta of 30 gives 12 pixels,
    // where dividing first would give 0.
    ScrollAlong(bar, Position(bar) - delta * Scaled(48) / WHEEL_DELTA);
}

// The keys a scroll bar would answer to; false for every other key, which
// stays the menu's and the shortcuts'.
bool TForm::ScrollByKey(WPARAM key) {
    struct TKeyScroll {
        WPARAM Key;
        int Bar;
        WORD Request;
    };
    static constexpr TKeyScroll keys[] = {
        {VK_UP, SB_VERT, SB_LINEUP},    {VK_DOWN, SB_VERT, SB_LINEDOWN},
        {VK_LEFT, SB_HORZ, SB_LINEUP},  {VK_RIGHT, SB_HORZ, SB_LINEDOWN},
        {VK_PRIOR, SB_VERT, SB_PAGEUP}, {VK_NEXT, SB_VERT, SB_PAGEDOWN},
        {VK_HOME, SB_VERT, SB_TOP},     {VK_END, SB_VERT, SB_BOTTOM},
    };
    for (const TKeyScroll& k : keys) {
        if (k.Key != key) continue;
        ScrollAlong(k.Bar, NewPosition(k.Bar, k.Request));
        // The key counts as handled even when the content is already at its limit and nothing
        // moves.
        return true;
    }
    return false;
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        UpdateScrollBars();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
        ScrollAlong(bar, NewPosition(bar, LOWORD(wParam)));
        return 0;
    }
    case WM_MOUSEWHEEL:
        ScrollByWheel(GET_WHEEL_DELTA_WPARAM(wParam),
                      (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0);
        return 0;
    case WM_MOUSEHWHEEL: // a tilting wheel: positive is to the right
        ScrollByWheel(-GET_WHEEL_DELTA_WPARAM(wParam), true);
        return 0;
    case WM_KEYDOWN:
        if (ScrollByKey(wParam)) return 0;
        return TWindow::HandleMessage(message, wParam, lParam);
    case WM_PAINT: {
        const TPaintDc paint(Handle());
        PaintContent(paint.get(), {-FScrollX, -FScrollY}, paint.Dirty());
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(Handle(), &client);
        PaintContent(reinterpret_cast<HDC>(wParam), {-FScrollX, -FScrollY}, client);
        return 0;
    }
    case WM_NCCREATE:
        ScaleFrameWithDpi(Handle());
        return TWindow::HandleMessage(message, wParam, lParam);
    case WM_DPICHANGED: // the new scale, and the rectangle the system offers at it
        FollowDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    // Another program may send these while a command waits, answering: the
    // window must outlive the command.
    case WM_CLOSE:
        if (!AnsweringWaitInProgress()) return TWindow::HandleMessage(message, wParam, lParam);
        // Posted messages stay queued until the command has ended.
        PostMessageW(Handle(), WM_CLOSE, wParam, lParam);
        return 0;
    case WM_QUERYENDSESSION:
        if (!AnsweringWaitInProgress()) return TWindow::HandleMessage(message, wParam, lParam);
        RefuseEndOfSession();
        return FALSE;
    case BusyEnded:
        ShutdownBlockReasonDestroy(Handle());
        return 0;
    default:
        return TWindow::HandleMessage(message, wParam, lParam);
    }
}
