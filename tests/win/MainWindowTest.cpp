// The main window in-process: start-up, the clipboard, the shortcuts, the
// readouts and scrolling, against the real window system.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Main.h"
#include "MainMenu.h"
#include "TestImages.h"
#include "TestPicture.h"
#include "WindowTesting.h"
#include "base/Errors.h"
#include "base/win32/WideText.h"
#include "image/MarginTrim.h"
#include "platform/Application.h"
#include "platform/GdiHandles.h"

namespace {

class MainWindow : public TWindowTest {
protected:
    // Starts the window as the program does without a file named: made,
    // FormCreate, shown.
    void Start() {
        Window = std::make_unique<TOrvanePreviewWindow>();
        Window->StartUp(L"orvane.exe");
        SetForegroundWindow(Window->Handle());
        SetActiveWindow(Window->Handle());
        Application.ProcessMessages();
    }
    bool HasScrollBar(LONG bar) { return (GetWindowLongW(Window->Handle(), GWL_STYLE) & bar) != 0; }
};

const std::regex elapsed("[0-9]+(\\.[0-9]+)?秒かかりました");

TEST_F(MainWindow, StartsWithTheClipboardsBitmapTrimmedAndBothReadouts) {
    PutBitmapOnClipboard(DibSectionOf(Framed(90, 60, {10, 5, 32, 16})));
    Start();
    EXPECT_EQ(OrvanePreviewWindow, Window.get());
    ASSERT_TRUE(Window->ShowImage().HasPicture());
    EXPECT_EQ(Window->ShowImage().Width(), 32);
    EXPECT_EQ(Window->ShowImage().Height(), 16);
    EXPECT_EQ(Window->ShowImage().Picture().Pixel(0, 0), FramedCorner);
    EXPECT_EQ(Panel(1), "16×32");
    EXPECT_TRUE(std::regex_match(Panel(0), elapsed)) << Panel(0);
    EXPECT_TRUE(IsWindowVisible(Window->Handle()));
}

TEST_F(MainWindow, StartsEmptyAndSilentWithTextOrNothingOnTheClipboard) {
    for (const bool text : {true, false}) {
        if (text)
            PutTextOnClipboard(L"ただの文字");
        else
            EmptyTheClipboard();
        const auto boxes =
            WatchBoxes([&] { Start(); }, [](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); });
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(Window->ShowImage().HasPicture());
        EXPECT_EQ(Window->ShowImage().Width(), 33);
        EXPECT_EQ(Window->ShowImage().Height(), 21);
        EXPECT_EQ(Panel(0), "");
        EXPECT_EQ(Panel(1), "");
        Window.reset();
    }
}

TEST_F(MainWindow, HasTheSizeAndCaptionOfItsSettings) {
    Start();
    RECT client; // the frame around it is the system's at the scale (MainWindowDpi)
    GetClientRect(Window->Handle(), &client);
    EXPECT_EQ(client.right, MulDiv(255, Window->Dpi(), 96));
    EXPECT_EQ(client.bottom, MulDiv(148, Window->Dpi(), 96));
    EXPECT_EQ(WindowText(Window->Handle()), "Orvane");
    const LONG style = GetWindowLongW(Window->Handle(), GWL_STYLE);
    for (const LONG part : {WS_THICKFRAME, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_CAPTION})
        EXPECT_TRUE(style & part) << std::hex << part;
}

TEST_F(MainWindow, VWithoutABitmapAlertsAndChangesNothing) {
    PutBitmapOnClipboard(DibSectionOf(Framed(40, 30, {3, 4, 10, 5})));
    Start();
    const std::string before0 = Panel(0), before1 = Panel(1);
    EmptyTheClipboard();
    const auto boxes = WatchBoxes(
        [&] { PressKey(Window->Handle(), 'V'); },
        [](HWND box) { PostMessageW(GetFocus() ? GetFocus() : box, WM_KEYDOWN, VK_RETURN, 0); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "エラー");
    EXPECT_EQ(boxes[0].Text, "クリップボードにビットマップがありません。");
    EXPECT_TRUE(boxes[0].HasIcon);
    EXPECT_FALSE(boxes[0].OwnerEnabled) << "the main window waits while the box is open";
    EXPECT_TRUE(IsWindowEnabled(Window->Handle()));
    EXPECT_EQ(Window->ShowImage().Width(), 10);
    EXPECT_EQ(Panel(0), before0);
    EXPECT_EQ(Panel(1), before1);
}

TEST_F(MainWindow, VTakesANewBitmapFromTheClipboard) {
    Start();
    PutBitmapOnClipboard(DibSectionOf(Framed(50, 50, {5, 5, 20, 10})));
    PressKey(Window->Handle(), 'V');
    EXPECT_EQ(Panel(1), "10×20");
}

// V keeps nothing of ours: what the heaps hold after many presses grows by
// no more than what the system's own clipboard call keeps each time it hands
// out the bitmap (Wine keeps some bytes per call; clipboard_bitmap_growth
// shows it with nothing of ours in the process).
TEST_F(MainWindow, VKeepsNoBytesOfItsOwn) {
    PutBitmapOnClipboard(DibSectionOf(Framed(90, 60, {10, 5, 32, 16})));
    Start();
    const auto takeTheBitmap = [&] {
        ASSERT_TRUE(OpenClipboard(Window->Handle()));
        GetClipboardData(CF_BITMAP);
        CloseClipboard();
    };
    const int presses = 200;
    const auto keptPerTime = [&](const std::function<void()>& action) {
        for (int i = 0; i < 10; ++i) action(); // whatever a first time sets up
        const std::size_t before = HeapBytesInUse();
        for (int i = 0; i < presses; ++i) action();
        return (double(HeapBytesInUse()) - double(before)) / presses;
    };
    const double bySystem = keptPerTime(takeTheBitmap);
    const double byV = keptPerTime([&] { PressKey(Window->Handle(), 'V'); });
    EXPECT_EQ(Panel(1), "16×32");
    EXPECT_LE(byV, bySystem + 8) << "bytes kept per V beyond the system's " << bySystem;
}

TEST_F(MainWindow, ShortcutsWithModifiersDoNothing) {
    Start();
    EmptyTheClipboard();
    for (const auto& [key, held] : {std::pair<UINT, std::vector<UINT>>{'V', {VK_SHIFT}},
                                    {'V', {VK_CONTROL}},
                                    {'O', {VK_CONTROL}},
                                    {'V', {VK_MENU}}}) {
        const auto boxes = WatchBoxes([&] { PressKey(Window->Handle(), key, held); },
                                      [](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); });
        EXPECT_TRUE(boxes.empty()) << char(key) << " with " << held[0];
    }
}

// Once closed, the window is nobody's: the loop translates no shortcuts for
// it and a stopwatch finds no status bar. The bar, destroyed with it, has
// let go of its handle, which may soon name another window.
TEST_F(MainWindow, AltF4ClosesAndTheWindowIsForgotten) {
    Start();
    ASSERT_EQ(Application.MainWindow(), Window->Handle());
    const HWND bar = Window->StatusBar().Handle();
    PressKey(Window->Handle(), VK_F4, {VK_MENU});
    EXPECT_FALSE(IsWindow(Window->Handle()));
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(Window->StatusBar().Handle(), nullptr);
    EXPECT_EQ(Application.MainWindow(), nullptr);
    EXPECT_EQ(Application.Shortcuts(), nullptr);
    EXPECT_EQ(OrvanePreviewWindow, nullptr);
    { const TWaitTest stopwatch; }
}

// The name of the row behind a menu item or shortcut.
std::string RowName(UINT id) {
    const TMenuItem* row = MenuItemOf(static_cast<WORD>(id));
    return row ? row->Name : "(no row)";
}

// The menu as the window shows it, one line an item: the name of its row
// and its caption, submenus indented.
void ListMenu(HMENU menu, const std::string& indent, std::vector<std::string>& lines) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t caption[128] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU | MIIM_ID;
        item.dwTypeData = caption;
        item.cch = std::size(caption);
        ASSERT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item));
        lines.push_back(indent + RowName(item.wID) + " " +
                        (item.fType & MFT_SEPARATOR ? "-" : Narrow(caption)));
        if (item.hSubMenu) ListMenu(item.hSubMenu, indent + "  ", lines);
    }
}

// The id of the menu item whose row has this name, found in the menu the
// window shows; 0 when it shows none.
UINT ItemNamed(HMENU menu, const std::string& name) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_ID | MIIM_SUBMENU;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item)) continue;
        if (RowName(item.wID) == name) return item.wID;
        if (const UINT found = item.hSubMenu ? ItemNamed(item.hSubMenu, name) : 0) return found;
    }
    return 0;
}

TEST_F(MainWindow, TheMenuHasItsItemsInOrderWithTheirShortcuts) {
    Start();
    std::vector<std::string> lines;
    ListMenu(GetMenu(Window->Handle()), "", lines);
    const std::vector<std::string> expected = {
        "FileMenu ファイル(&F)",
        "  OpenBitmap 開く(&O)\tO",
        "  RecheckClipboard クリップボードを再検査(&R)\tV",
        "  N1 -",
        "  SaveAs 保存(&S)\tS",
        "  SendToClipboard クリップボードにコピー(&C)\tC",
        "  N2 -",
        "  ExitApp 終了(&E)\tAlt+F4",
        "EditMenu 編集(&E)",
        "  MakeSpaceMenu 周囲に余白を作る（&M）",
        "    MakeSpace1 &16*16",
        "    MakeSpace2 &32*32",
        "    MakeSpace3 &48*48",
        "    MakeSpace4 &64*64",
        "    MakeSpace5 12&8*128",
        "    SameRarge 大きいほうに合わせる(&R)",
    };
    EXPECT_EQ(lines, expected);

    // Each shortcut sends the command of its item, and the item's caption
    // names it.
    std::vector<ACCEL> keys(16);
    keys.resize(static_cast<std::size_t>(CopyAcceleratorTableW(Application.Shortcuts(), keys.data(),
                                                               static_cast<int>(keys.size()))));
    std::vector<std::string> shortcuts;
    for (const ACCEL& key : keys) {
        wchar_t caption[128] = {};
        GetMenuStringW(GetMenu(Window->Handle()), key.cmd, caption, std::size(caption),
                       MF_BYCOMMAND);
        const std::string name = Narrow(caption);
        shortcuts.push_back(std::to_string(key.fVirt) + " " + std::to_string(key.key) + " " +
                            RowName(key.cmd) + " " + name.substr(name.find('\t') + 1));
    }
    std::sort(shortcuts.begin(), shortcuts.end());
    const std::string letter = std::to_string(FVIRTKEY) + " ";
    const std::string alt = std::to_string(FVIRTKEY | FALT) + " ";
    std::vector<std::string> expectedShortcuts = {
        letter + "67 SendToClipboard C", letter + "79 OpenBitmap O", letter + "83 SaveAs S",
        letter + "86 RecheckClipboard V", alt + "115 ExitApp Alt+F4"};
    std::sort(expectedShortcuts.begin(), expectedShortcuts.end());
    EXPECT_EQ(shortcuts, expectedShortcuts);
}

// The canvas items reach their handler with their own side; SameRarge
// takes the picture's longer side.
TEST_F(MainWindow, TheCanvasItemsCentreOnTheirOwnSide) {
    PutBitmapOnClipboard(DibSectionOf(Framed(40, 30, {3, 4, 5, 3})));
    Start();
    for (const auto& [name, side] : {std::pair{"SameRarge", 5},
                                     {"MakeSpace1", 16},
                                     {"MakeSpace2", 32},
                                     {"MakeSpace3", 48},
                                     {"MakeSpace4", 64},
                                     {"MakeSpace5", 128}}) {
        const UINT id = ItemNamed(GetMenu(Window->Handle()), name);
        ASSERT_NE(id, 0u) << name;
        SendMessageW(Window->Handle(), WM_COMMAND, id, 0);
        EXPECT_EQ(Window->ShowImage().Width(), side) << name;
        EXPECT_EQ(Window->ShowImage().Height(), side) << name;
    }
}

TEST_F(MainWindow, ALargePictureBringsScrollBarsAndTheWindowKeepsItsSize) {
    Start();
    RECT before;
    GetWindowRect(Window->Handle(), &before);
    EXPECT_FALSE(HasScrollBar(WS_HSCROLL));
    EXPECT_FALSE(HasScrollBar(WS_VSCROLL));
    PutBitmapOnClipboard(DibSectionOf(Framed(700, 500, {1, 1, 599, 399})));
    PressKey(Window->Handle(), 'V');
    EXPECT_TRUE(HasScrollBar(WS_HSCROLL));
    EXPECT_TRUE(HasScrollBar(WS_VSCROLL));
    RECT after;
    GetWindowRect(Window->Handle(), &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

// Keys and the wheel move the view as the scroll bars would; letters stay
// the shortcuts' (V still takes the clipboard).
TEST_F(MainWindow, TheKeyboardAndTheWheelScrollALargePicture) {
    Start();
    PutBitmapOnClipboard(DibSectionOf(Framed(1500, 1400, {1, 1, 1399, 1299})));
    PressKey(Window->Handle(), 'V');
    ASSERT_EQ(Window->ShowImage().Width(), 1399);
    SCROLLINFO vertical{sizeof vertical, SIF_ALL, 0, 0, 0, 0, 0};
    SCROLLINFO horizontal = vertical;
    GetScrollInfo(Window->Handle(), SB_VERT, &vertical);
    GetScrollInfo(Window->Handle(), SB_HORZ, &horizontal);
    const int bottom = vertical.nMax - static_cast<int>(vertical.nPage) + 1;
    const int page = static_cast<int>(vertical.nPage);
    // A line is 16 pixels at 96 dpi, a notch of the wheel 48.
    const int line = Window->Scaled(16), notch = Window->Scaled(48);
    struct TStep {
        UINT Key;
        POINT After;
    };
    for (const TStep step : {TStep{VK_NEXT, {0, page}},
                             {VK_DOWN, {0, page + line}},
                             {VK_UP, {0, page}},
                             {VK_RIGHT, {line, page}},
                             {VK_END, {line, bottom}},
                             {VK_NEXT, {line, bottom}},
                             {VK_LEFT, {0, bottom}},
                             {VK_LEFT, {0, bottom}},
                             {VK_HOME, {0, 0}},
                             {VK_PRIOR, {0, 0}}}) {
        PressKey(Window->Handle(), step.Key);
        EXPECT_EQ(Window->ScrollPosition().x, step.After.x) << step.Key;
        EXPECT_EQ(Window->ScrollPosition().y, step.After.y) << step.Key;
    }
    SendMessageW(Window->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, -WHEEL_DELTA), 0);
    EXPECT_EQ(Window->ScrollPosition().x, notch);
    EXPECT_EQ(Window->ScrollPosition().y, 0);
    SendMessageW(Window->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(Window->ScrollPosition().y, notch);
    EXPECT_LE(horizontal.nPage, 1399u); // the picture really is wider than the view

    // A picture that fits does not move at all.
    PutBitmapOnClipboard(DibSectionOf(Framed(30, 30, {1, 1, 19, 19})));
    PressKey(Window->Handle(), 'V');
    for (const UINT key : {VK_NEXT, VK_END, VK_RIGHT, VK_DOWN}) PressKey(Window->Handle(), key);
    EXPECT_EQ(Window->ScrollPosition().x, 0);
    EXPECT_EQ(Window->ScrollPosition().y, 0);
}

// Scrolled to the far corner, the window is made larger: the scroll range
// shrinks, the picture moves, and what is on the screen must be the picture
// as it is painted now, not pieces of where it was.
TEST_F(MainWindow, AScrolledWindowMadeLargerShowsThePictureWhole) {
    Start();
    const int width = 700, height = 500;
    PutBitmapOnClipboard(DibSectionOf(TTestPicture(width, height).Numbered()));
    PressKey(Window->Handle(), 'V');
    ASSERT_EQ(Window->ShowImage().Width(), width);
    SendMessageW(Window->Handle(), WM_HSCROLL, SB_BOTTOM, 0);
    SendMessageW(Window->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    UpdateWindow(Window->Handle());
    const POINT corner = Window->ScrollPosition();

    RECT frame;
    GetWindowRect(Window->Handle(), &frame);
    SetWindowPos(Window->Handle(), nullptr, 0, 0, frame.right - frame.left + 150,
                 frame.bottom - frame.top + 100, SWP_NOMOVE | SWP_NOZORDER);
    UpdateWindow(Window->Handle());
    Application.ProcessMessages();
    const POINT now = Window->ScrollPosition();
    ASSERT_LT(now.x, corner.x) << "the window is still narrower than the picture";
    ASSERT_LT(now.y, corner.y);

    // Where the picture is (the status bar lies below it).
    RECT client;
    GetClientRect(Window->Handle(), &client);
    const int shownWidth = std::min<int>(client.right, width - now.x);
    const int shownHeight = std::min<int>(client.bottom, height - now.y);
    const auto screen = ClientPixels(Window->Handle(), true);
    const auto painted = ClientPixels(Window->Handle(), false);
    int wrong = 0;
    for (int y = 0; y < shownHeight; ++y)
        for (int x = 0; x < shownWidth; ++x)
            wrong += screen[y * client.right + x] != painted[y * client.right + x];
    EXPECT_EQ(wrong, 0) << "pixels that differ, of " << shownWidth * shownHeight;
}

TEST_F(MainWindow, APictureAsHighAsTheRoomBelowTheBarNeedsOnlyAVerticalBar) {
    Start();
    RECT client;
    GetClientRect(Window->Handle(), &client);
    // Narrow enough beside any vertical bar; with the status bar one pixel too high.
    const int height = client.bottom - MulDiv(17, ScreenDpi(), 96) + 1;
    PutBitmapOnClipboard(DibSectionOf(Framed(100, height, {0, 0, 100, height})));
    PressKey(Window->Handle(), 'V');
    EXPECT_FALSE(HasScrollBar(WS_HSCROLL));
    EXPECT_TRUE(HasScrollBar(WS_VSCROLL));
}

TEST_F(MainWindow, AnAllMarginPictureReportsItsOwnSize) {
    PutBitmapOnClipboard(DibSectionOf(Framed(30, 20, {4, 4, 10, 5})));
    Start();
    PutBitmapOnClipboard(DibSectionOf(TTestPicture(30, 20)));
    PressKey(Window->Handle(), 'V');
    EXPECT_TRUE(Window->ShowImage().HasPicture());
    EXPECT_TRUE(Window->ShowImage().Picture().Empty());
    EXPECT_EQ(Panel(1), "0×0");
}

TEST_F(MainWindow, EightBitClipboardSectionsKeepTheirTable) {
    const ColorValue blue = RgbColor(10, 20, 30), nearBlack = RgbColor(1, 2, 3);
    const TPixelFormat format = IndexedFormat(8, {clWhite, blue, nearBlack});
    PutBitmapOnClipboard(
        DibSectionOf(TTestPicture(20, 10, format).Rect({4, 3, 5, 1}, blue).Dot(4, 3, nearBlack)));
    Start();
    ASSERT_TRUE(Window->ShowImage().HasPicture());
    const TBitmap& shown = Window->ShowImage().Picture();
    EXPECT_EQ(shown.Format().BitCount, 8);
    // GDI may report the table in full (Wine gives 256 entries), black past
    // the section's own.
    const auto& table = shown.Format().ColorTable;
    ASSERT_GE(table.size(), format.ColorTable.size());
    EXPECT_TRUE(std::equal(format.ColorTable.begin(), format.ColorTable.end(), table.begin()));
    EXPECT_EQ(Panel(1), "1×5");
    EXPECT_EQ(shown.Pixel(0, 0), nearBlack);
    EXPECT_EQ(shown.Pixel(4, 0), blue);
}

TEST_F(MainWindow, DeviceBitmapsBecomeThirtyTwoBitPictures) {
    PutBitmapOnClipboard(DeviceBitmapOf(Framed(30, 20, {2, 3, 10, 5})));
    Start();
    ASSERT_TRUE(Window->ShowImage().HasPicture());
    EXPECT_EQ(Window->ShowImage().Picture().Format().BitCount, 32);
    EXPECT_EQ(Panel(1), "5×10");
}

TEST_F(MainWindow, AClipboardHeldByAnotherProgramIsAnErrorAndChangesNothing) {
    PutBitmapOnClipboard(DibSectionOf(Framed(40, 30, {3, 4, 10, 5})));
    Start();
    const std::string before0 = Panel(0), before1 = Panel(1);
    {
        const TClipboardHolder otherProgram;
        try {
            Window->ImportFromClipboard(false);
            ADD_FAILURE() << "no error";
        } catch (const EClipboardError& error) {
            EXPECT_STREQ(error.what(), "クリップボードを開くことができません");
        }
    }
    EXPECT_EQ(Window->ShowImage().Width(), 10);
    EXPECT_EQ(Panel(0), before0);
    EXPECT_EQ(Panel(1), before1);
    // Our side left the clipboard closed: it opens again.
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
}

// V with an empty clipboard, then Ctrl+C in the alert while another program
// holds the clipboard; the error display over the alert is closed, then the
// alert is closed as given. The boxes as they came to the front.
std::vector<TSeenBox> CopyFromTheAlertWhileHeld(HWND window, TClipboardHolder::TKind holder,
                                                const std::function<void(HWND)>& close) {
    const TClipboardHolder otherProgram(holder);
    int answered = 0;
    return WatchBoxes([&] { PressKey(window, 'V'); },
                      [&](HWND box) {
                          if (++answered == 1) { // the alert
                              HoldKeys({VK_CONTROL});
                              PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, 'C', 0);
                          } else if (answered == 2) { // the error display over it
                              HoldKeys({});
                              PostMessageW(box, WM_COMMAND, IDOK, 0);
                          } else {
                              close(box);
                          }
                      });
}

// The error display comes up over the alert, and afterwards the alert still
// closes every way, leaves nothing behind and gives the main window back.
TEST_F(MainWindow, AnErrorInsideTheAlertIsShownAndTheAlertStillWorks) {
    Start();
    EmptyTheClipboard();
    const std::string alert = "クリップボードにビットマップがありません。";
    using enum TClipboardHolder::TKind;
    for (const auto& [holder, by] : {std::pair{Thread, "thread"}, {Process, "process"}})
        for (const auto& [way, close] : WaysToCloseABox()) {
            const std::string name = std::string(way) + ", held by another " + by;
            const auto boxes = CopyFromTheAlertWhileHeld(Window->Handle(), holder, close);
            ASSERT_EQ(boxes.size(), 3u) << name;
            EXPECT_EQ(boxes[0].Text, alert);
            EXPECT_EQ(boxes[1].Caption, "Orvane");
            EXPECT_EQ(boxes[1].Text, "クリップボードを開くことができません.");
            EXPECT_EQ(boxes[2].Text, alert) << "the alert in front again";
            EXPECT_TRUE(IsWindowEnabled(Window->Handle())) << name;
            EXPECT_TRUE(BoxesOfThisThread().empty()) << name;
            // The main window has its shortcut again.
            const auto again = WatchBoxes([&] { PressKey(Window->Handle(), 'V'); },
                                          [](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); });
            ASSERT_EQ(again.size(), 1u) << name;
            EXPECT_EQ(again[0].Text, alert);
        }
}

// Short texts go to the panel without the heap, longer ones through it:
// either way in full, across the boundary too.
TEST_F(MainWindow, APanelShowsATextOfAnyLength) {
    Start();
    for (const int length : {0, 1, 63, 64, 300}) {
        std::string text;
        for (int i = 0; i < length; ++i) text += "秒";
        Window->StatusBar().SetText(0, text);
        EXPECT_EQ(Panel(0), text) << length;
    }
}

TEST_F(MainWindow, AStopwatchUnwoundByAnErrorWritesNothing) {
    Start();
    Window->StatusBar().SetText(0, "before");
    try {
        const TWaitTest stopwatch;
        throw EOutOfResources();
    } catch (const EPlatformError&) {
    }
    EXPECT_EQ(Panel(0), "before");
    { const TWaitTest stopwatch; }
    EXPECT_TRUE(std::regex_match(Panel(0), elapsed)) << Panel(0);
}

} // namespace
