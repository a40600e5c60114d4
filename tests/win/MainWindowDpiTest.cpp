// The main window at the scale of its screen: laid out for it when made,
// following it when the window moves to a screen of another scale
// (WM_DPICHANGED, which the tests send as the system would), and showing
// the picture 1:1 in the screen's pixels at every scale.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "Main.h"
#include "TestPicture.h"
#include "WindowTesting.h"
#include "base/win32/WideText.h"
#include "platform/Application.h"
#include "platform/Dpi.h"
#include "platform/GdiHandles.h"

namespace {

class MainWindowDpi : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        ShowCreatedWindow();
    }
    HWND Handle() const { return Window->Handle(); }
    HWND Bar() const { return Window->StatusBar().Handle(); }
};

// The window moving to a screen of dpi, offered frame there.
void MoveToScreenOf(HWND window, int dpi, RECT frame) {
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
    Application.ProcessMessages();
}

SIZE SizeOf(const RECT& r) {
    return {r.right - r.left, r.bottom - r.top};
}

RECT ClientOf(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return client;
}

// A child's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND child) {
    RECT place;
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

std::vector<int> PanelRights(HWND bar) {
    std::vector<int> rights(8);
    const auto count =
        SendMessageW(bar, SB_GETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
    rights.resize(static_cast<std::size_t>(count));
    return rights;
}

LOGFONTW FontOf(HWND window) {
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    GetObjectW(handle, sizeof font, &font);
    return font;
}

// The side of the window's large or small icon; 0 when it has none.
int IconSide(HWND window, WPARAM which) {
    const auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    const TOwnedBitmap colours(info.hbmColor), mask(info.hbmMask);
    BITMAP bitmap{};
    GetObjectW(colours ? colours.get() : mask.get(), sizeof bitmap, &bitmap);
    return bitmap.bmWidth;
}

// The pixels of the picture that differ from where it is painted, its
// top-left corner at the client area's.
int PixelsNotOneToOne(HWND window, const TBitmap& picture) {
    const RECT client = ClientOf(window);
    const auto painted = ClientPixels(window, false);
    int wrong = 0;
    for (int y = 0; y < std::min<int>(picture.Height(), client.bottom); ++y)
        for (int x = 0; x < std::min<int>(picture.Width(), client.right); ++x) {
            const ColorValue c = picture.Pixel(x, y); // 0x00BBGGRR
            const std::uint32_t expected = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
            wrong += (painted[y * client.right + x] & 0xFFFFFF) != expected;
        }
    return wrong;
}

// What the layout must be at dpi: the bar at the bottom of the client area,
// as wide as it, 17 high and panel 0 175 wide at 96 dpi; the font 12 pixels
// high at 96 dpi; both icons of the size the system wants there.
void ExpectLaidOutFor(HWND window, HWND bar, int dpi) {
    const RECT client = ClientOf(window);
    const RECT place = PlaceOf(bar);
    EXPECT_EQ(SizeOf(place).cy, MulDiv(17, dpi, 96)) << dpi;
    EXPECT_EQ(place.bottom, client.bottom) << dpi;
    EXPECT_EQ(place.left, 0) << dpi;
    EXPECT_EQ(place.right, client.right) << dpi;
    EXPECT_EQ(PanelRights(bar), (std::vector<int>{MulDiv(175, dpi, 96), -1})) << dpi;
    const LOGFONTW font = FontOf(bar);
    EXPECT_EQ(font.lfHeight, -MulDiv(12, dpi, 96)) << dpi;
    EXPECT_EQ(Narrow(font.lfFaceName), "ＭＳ Ｐゴシック") << dpi;
    EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET) << dpi;
    EXPECT_EQ(IconSide(window, ICON_BIG), SystemMetricForDpi(SM_CXICON, dpi)) << dpi;
    EXPECT_EQ(IconSide(window, ICON_SMALL), SystemMetricForDpi(SM_CXSMICON, dpi)) << dpi;
}

// Made on a screen, the window's client area is 255 x 148 at 96 dpi, scaled
// to the screen's, inside a frame, caption and menu bar of that scale (263 x
// 194 at 96 dpi, with the classic metrics Wine has).
TEST_F(MainWindowDpi, IsMadeForTheScaleOfItsScreen) {
    const int dpi = WindowDpi(Handle());
    EXPECT_EQ(Window->Dpi(), dpi);
    const SIZE client = SizeOf(ClientOf(Handle()));
    EXPECT_EQ(client.cx, MulDiv(255, dpi, 96));
    EXPECT_EQ(client.cy, MulDiv(148, dpi, 96));
    RECT frame;
    GetWindowRect(Handle(), &frame);
    const SIZE expected = FrameSizeForDpi(client, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, true,
                                          WS_EX_CONTEXTHELP, dpi);
    EXPECT_EQ(SizeOf(frame).cx, expected.cx);
    EXPECT_EQ(SizeOf(frame).cy, expected.cy);
    if (dpi == 96) {
        EXPECT_EQ(SizeOf(frame).cx, 263);
        EXPECT_EQ(SizeOf(frame).cy, 194);
    }
    ExpectLaidOutFor(Handle(), Bar(), dpi);
}

// Moved from screen to screen, the window takes the rectangle the system
// offers, and the bar, its font and the icons follow each scale; the
// picture keeps its size and is painted 1:1.
TEST_F(MainWindowDpi, FollowsEachScreensScaleAndKeepsThePictureOneToOne) {
    const TBitmap picture = TTestPicture(60, 40).Numbered();
    Window->TrimMargins(picture);
    ASSERT_EQ(Window->ShowImage().Width(), 60);
    const std::string size = Window->StatusBar().Text(1);
    for (const int dpi : {144, 192, 120, 96, 168}) {
        const RECT offered{30 + dpi, 20 + dpi / 2, 30 + dpi + MulDiv(300, dpi, 96),
                           20 + dpi / 2 + MulDiv(220, dpi, 96)};
        MoveToScreenOf(Handle(), dpi, offered);
        EXPECT_EQ(Window->Dpi(), dpi);
        RECT frame;
        GetWindowRect(Handle(), &frame);
        EXPECT_TRUE(EqualRect(&frame, &offered)) << dpi << ": the offered rectangle, taken as is";
        ExpectLaidOutFor(Handle(), Bar(), dpi);
        EXPECT_EQ(Window->ShowImage().Width(), 60) << dpi;
        EXPECT_EQ(Window->ShowImage().Height(), 40) << dpi;
        EXPECT_EQ(PixelsNotOneToOne(Handle(), picture), 0) << dpi;
        EXPECT_EQ(Window->StatusBar().Text(1), size) << dpi;
    }
}

// The scroll bars are decided with the bar's height and the scroll bars'
// widths at the new scale: a picture that fits above the bar at 96 dpi no
// longer does when the window keeps its size at 192 and the bar doubles; and
// beside a vertical scroll bar of 192 dpi (34 wide) it is too wide as well,
// though it would fit beside one of 96 (17).
TEST_F(MainWindowDpi, ScrollBarsFollowTheBarAtTheNewScale) {
    MoveToScreenOf(Handle(), 96, {0, 0, 400, 300});
    const RECT client = ClientOf(Handle());
    const int height = client.bottom - 17; // just fits above the bar at 96 dpi
    Window->TrimMargins(TTestPicture(client.right - 17 - 5, height).Numbered());
    auto style = [&] { return GetWindowLongW(Handle(), GWL_STYLE); };
    ASSERT_FALSE(style() & WS_VSCROLL);
    ASSERT_FALSE(style() & WS_HSCROLL);
    RECT same;
    GetWindowRect(Handle(), &same);
    MoveToScreenOf(Handle(), 192, same);
    EXPECT_TRUE(style() & WS_VSCROLL) << "the picture and the bar of 34 are higher than the room";
    EXPECT_TRUE(style() & WS_HSCROLL) << "the picture is wider than the room beside 34";
    SCROLLINFO vertical{sizeof vertical, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(Handle(), SB_VERT, &vertical);
    EXPECT_EQ(vertical.nMax + 1, height + 34);
    // The bar sits at the bottom of the scrolled area, below the picture.
    SendMessageW(Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    ASSERT_GT(Window->ScrollPosition().y, 0);
    EXPECT_EQ(PlaceOf(Bar()).top, height - Window->ScrollPosition().y);
}

} // namespace
