// The menu commands in-process: the canvas presets, copying to the
// clipboard, and opening and saving through the real file dialogs.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <regex>
#include <thread>

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include "FailingAllocations.h"
#include "Main.h"
#include "TestFiles.h"
#include "TestImages.h"
#include "TestPicture.h"
#include "WindowTesting.h"
#include "base/Errors.h"
#include "base/win32/WideText.h"
#include "image/BmpFileIo.h"
#include "image/BmpStreamIo.h"
#include "platform/Application.h"
#include "platform/FileDialogs.h"

namespace {

class MenuCommands : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        ShowNewWindow();
        SetActiveWindow(Window->Handle());
    }
    void Show(const TBitmap& picture) { Window->TrimMargins(picture); }
    // The alerts that one command raised, each closed at once.
    std::vector<TSeenBox> Alerts(const std::function<void()>& command) {
        return WatchBoxes(command, [](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); });
    }
};

TEST_F(MenuCommands, WithoutAPictureEveryCommandSaysSo) {
    const std::vector<std::function<void()>> commands = {
        [&] { Window->MakeSpaceClick(16); }, [&] { Window->SameRargeClick(); },
        [&] { Window->SaveAsClick(); }, [&] { Window->SendToClipboardClick(); }};
    for (const auto& command : commands) {
        const auto boxes = Alerts(command);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Caption, "エラー");
        EXPECT_EQ(boxes[0].Text, "画像がありません。");
        EXPECT_FALSE(Window->ShowImage().HasPicture());
        EXPECT_EQ(Panel(0), "");
    }
}

TEST_F(MenuCommands, PresetsRefuseSmallCanvasesAndCentreOnLargerOnes) {
    struct TCase {
        int Width, Height;
        std::function<void(TOrvanePreviewWindow&)> Command;
        bool Refused;
        int Side, Left, Top;
    };
    const TCase cases[] = {
        {20, 10, [](auto& w) { w.MakeSpaceClick(16); }, true, 0, 0, 0},
        {20, 10, [](auto& w) { w.MakeSpaceClick(32); }, false, 32, 6, 11},
        {20, 10, [](auto& w) { w.SameRargeClick(); }, false, 20, 0, 5},
        {16, 16, [](auto& w) { w.MakeSpaceClick(16); }, false, 16, 0, 0},
        {5, 3, [](auto& w) { w.MakeSpaceClick(16); }, false, 16, 6, 7},
    };
    for (const TCase& c : cases) {
        const TBitmap picture = TTestPicture(c.Width, c.Height).Numbered();
        Show(picture);
        Window->StatusBar().SetText(0, "before");
        const std::string size = Panel(1);
        const auto boxes = Alerts([&] { c.Command(*Window); });
        if (c.Refused) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].Text, "指定したサイズが小さすぎます。");
            EXPECT_EQ(Panel(0), "before");
            EXPECT_EQ(Panel(1), size);
            EXPECT_EQ(Window->ShowImage().Width(), c.Width);
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        const TBitmap& shown = Window->ShowImage().Picture();
        ASSERT_EQ(shown.Width(), c.Side);
        ASSERT_EQ(shown.Height(), c.Side);
        EXPECT_EQ(Panel(1), std::to_string(c.Side) + "×" + std::to_string(c.Side));
        EXPECT_NE(Panel(0), "before");
        for (int y = 0; y < c.Side; ++y)
            for (int x = 0; x < c.Side; ++x) {
                const bool inside =
                    x >= c.Left && x < c.Left + c.Width && y >= c.Top && y < c.Top + c.Height;
                ASSERT_EQ(shown.Pixel(x, y),
                          inside ? picture.Pixel(x - c.Left, y - c.Top) : clWhite)
                    << c.Width << "x" << c.Height << " at " << x << "," << y;
            }
    }
}

TEST_F(MenuCommands, PresetsApplyToThePictureShownNow) {
    Show(TTestPicture(20, 10).Numbered());
    Window->MakeSpaceClick(64);
    Window->MakeSpaceClick(128);
    const TBitmap& shown = Window->ShowImage().Picture();
    ASSERT_EQ(shown.Width(), 128);
    // The 20 x 10 picture sat at (22, 27) of the 64 canvas, which sits at (32, 32).
    EXPECT_EQ(shown.Pixel(32 + 22, 32 + 27), NumberedColor(0, 0));
    EXPECT_EQ(shown.Pixel(32 + 21, 32 + 27), clWhite);
}

TEST_F(MenuCommands, AnEmptyPictureOnAPresetGivesAWhiteCanvas) {
    Show(TTestPicture(8, 8)); // all margin: an empty picture, the view keeps 33 x 21
    Window->MakeSpaceClick(64);
    EXPECT_EQ(Colors(Window->ShowImage().Picture()), std::vector<ColorValue>(64 * 64, clWhite));
}

// However far a command gets before memory runs out, the picture shown and
// both readouts stay as they were, and the error is one of memory. The new
// picture has a longer colour table than the one shown, so that taking on
// its format needs memory too, and a size readout long enough to need the
// heap.
TEST_F(MenuCommands, RunningOutOfMemoryAnywhereKeepsThePicture) {
    const ColorValue grey = RgbColor(1, 2, 3), red = RgbColor(200, 0, 0);
    const TBitmap before =
        TTestPicture(6, 4, IndexedFormat(8, {grey, red})).Fill(grey).Dot(0, 0, red); // no margin
    std::vector<ColorValue> sixteen;
    for (int i = 0; i < 16; ++i) sixteen.push_back(RgbColor(uint8_t(i * 9), 50, 60));
    const TBitmap next =
        TTestPicture(1200, 700, IndexedFormat(8, sixteen)).Fill(sixteen[0]).Dot(0, 0, sixteen[5]);
    PutBitmapOnClipboard(DibSectionOf(next));
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"trim", [&] { Window->TrimMargins(next); }},
        {"V", [&] { Window->ImportFromClipboard(false); }},
        {"64*64", [&] { Window->MakeSpaceClick(64); }},
    };
    for (const auto& [name, command] : commands) {
        Show(before);
        const std::string readout0 = Panel(0), readout1 = Panel(1);
        int run = 0;
        std::vector<int> changed, otherErrors;
        const int failed = FailEachAllocationInTurn(command, [&](std::exception_ptr error) {
            const TPictureView& view = Window->ShowImage();
            const bool kept = view.Width() == 6 && view.Height() == 4 &&
                              view.Picture().Width() == 6 && view.Picture().Height() == 4 &&
                              view.Picture().Format().ColorTable.size() == 2 &&
                              Colors(view.Picture()) == Colors(before) && Panel(0) == readout0 &&
                              Panel(1) == readout1;
            if (!kept) changed.push_back(run);
            if (!IsOutOfMemory(error)) otherErrors.push_back(run);
            ++run;
        });
        EXPECT_GT(failed, 0) << name << ": the command needs memory";
        EXPECT_EQ(changed, std::vector<int>{}) << name << ": runs that changed what is shown";
        EXPECT_EQ(otherErrors, std::vector<int>{}) << name << ": runs with another error";
        EXPECT_NE(Window->ShowImage().Width(), 6) << name << ": done once memory lasts";
        ASSERT_TRUE(OpenClipboard(nullptr)) << name << ": left closed";
        CloseClipboard();
    }
}

TEST_F(MenuCommands, CopyPutsADeviceBitmapAndNothingElse) {
    PutTextOnClipboard(L"古い中身");
    const TBitmap picture = TTestPicture(9, 6).Numbered();
    Show(picture);
    Window->SendToClipboardClick();
    ASSERT_TRUE(OpenClipboard(nullptr));
    const auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof section, &section), int(sizeof(BITMAP)))
        << "device-dependent";
    EXPECT_EQ(Colors(BitmapFromHandle(bitmap, nullptr)), Colors(picture));
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr) << "the old contents are gone";
    EXPECT_EQ(GetClipboardData(CF_PALETTE), nullptr) << "a 32-bit picture has no palette";
    // Read back as a device-independent bitmap too.
    const HANDLE dib = GetClipboardData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    const auto* info = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    EXPECT_EQ(info->biWidth, 9);
    EXPECT_EQ(std::abs(info->biHeight), 6);
    GlobalUnlock(dib);
    CloseClipboard();
}

// The copy is on the clipboard once C has returned: another program pastes
// it while this thread handles no messages at all, and it stays the picture
// shown at C when the picture changes and when the window goes, even with
// the clipboard held by another program as it goes. No box comes up.
TEST_F(MenuCommands, AnotherProgramPastesTheCopyWithoutWaitingOnUs) {
    Show(TTestPicture(20, 10).Numbered());
    Window->SendToClipboardClick();
    Window->MakeSpaceClick(64);
    ASSERT_EQ(Window->ShowImage().Width(), 64);
    // Blue, green, red of the corners: red x, green y, blue x + 3y.
    const std::string copy = "20 10\n0 0 0\n46 9 19\n";
    const TPasted pasted = PasteInAnotherProgram({{0, 0}, {19, 9}});
    EXPECT_TRUE(pasted.Finished) << "the paste waited on this program";
    EXPECT_EQ(pasted.ExitCode, 0u);
    EXPECT_EQ(pasted.Output, copy);
    EXPECT_EQ(Alerts([] { Application.ProcessMessages(); }).size(), 0u);
    {
        const TClipboardHolder otherProgram(TClipboardHolder::TKind::Process);
        EXPECT_EQ(Alerts([&] { Window.reset(); }).size(), 0u) << "a box as the window went";
    }
    EXPECT_EQ(PasteInAnotherProgram({{0, 0}, {19, 9}}).Output, copy) << "after the window went";
}

// A device bitmap that cannot be made (no room left for it) is an error at
// C, and the clipboard keeps what it had; with room again the copy is made.
TEST_F(MenuCommands, ACopyThatCannotBeMadeIsRefusedAtC) {
    TBitmap picture(DisplayPixelFormat(), 4096, 4096); // 64 MiB, nothing to trim
    picture.SetPixel(0, 0, RgbColor(255, 0, 0));
    Show(picture);
    PutTextOnClipboard(L"古い中身");
    const DWORD before = GetClipboardSequenceNumber();
    std::exception_ptr error;
    std::vector<TSeenBox> boxes;
    {
        const TAddressSpaceTaken taken(16 << 20);
        try {
            boxes = Alerts([&] { Window->SendToClipboardClick(); });
        } catch (...) {
            error = std::current_exception();
        }
    }
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(error) << "the copy was made without room for it";
    EXPECT_THROW(std::rethrow_exception(error), EOutOfResources);
    EXPECT_EQ(GetClipboardSequenceNumber(), before) << "the clipboard was touched";
    EXPECT_EQ(ClipboardText(), L"古い中身");
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    ASSERT_TRUE(OpenClipboard(nullptr)) << "left open";
    CloseClipboard();

    Window->SendToClipboardClick();
    EXPECT_EQ(PasteInAnotherProgram({{0, 0}}).Output, "4096 4096\n0 0 255\n");
}

TEST_F(MenuCommands, CopyOfAPalettePictureCarriesItsPalette) {
    const ColorValue grey = RgbColor(9, 9, 9), red = RgbColor(200, 0, 0);
    Show(TTestPicture(4, 3, IndexedFormat(8, {grey, red})).Fill(grey).Dot(2, 1, red));
    Window->SendToClipboardClick();
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_NE(GetClipboardData(CF_BITMAP), nullptr);
    const auto palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entries[2];
    EXPECT_EQ(GetPaletteEntries(palette, 0, 2, entries), 2u);
    EXPECT_EQ(entries[1].peRed, 200);
    CloseClipboard();
}

TEST_F(MenuCommands, CopyWithTheClipboardHeldIsAnError) {
    Show(TTestPicture(4, 4).Numbered());
    const TClipboardHolder otherProgram;
    EXPECT_THROW(Window->SendToClipboardClick(), EClipboardError);
}

TEST_F(MenuCommands, DialogOptionsAreAsTheProgramPassesThem) {
    const std::wstring filter =
        L"ビットマップ(*.bmp)" + std::wstring(1, L'\0') + L"*.bmp" + std::wstring(2, L'\0');
    const TFileDialogOptions open = OpenDialogOptions(), save = SaveDialogOptions();
    EXPECT_EQ(open.Filter, filter);
    EXPECT_EQ(save.Filter, filter);
    EXPECT_EQ(open.DefaultExtension, L"");
    EXPECT_EQ(save.DefaultExtension, L"bmp");
    // Written out from the system's header: enable sizing 0x800000, Explorer
    // 0x80000, enable hook 0x20, hide read-only 0x4; overwrite prompt 0x2.
    EXPECT_EQ(open.Flags, 0x880024u);
    EXPECT_EQ(save.Flags, 0x880026u);
    EXPECT_FALSE(open.Save);
    EXPECT_TRUE(save.Save);
}

// Types a path into the file dialog that opens and presses OK.
void TypePath(HWND dialog, const std::filesystem::path& path) {
    SetDlgItemTextW(dialog, 0x47c /* cmb13, the file name */, path.c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

// Centred horizontally on the owner's monitor, top at a third of the free height.
void ExpectPlaced(const RECT& frame, HWND owner) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    EXPECT_NEAR(frame.left, work.left + (work.right - work.left - width) / 2, 1);
    EXPECT_NEAR(frame.top, work.top + (work.bottom - work.top - height) / 3, 1);
}

// What those options do in the real dialogs: no read-only box, a frame that
// sizes, and the save dialog asking before it replaces a file (answered No,
// which leaves the file and the dialog open).
TEST_F(MenuCommands, TheDialogsHideReadOnlySizeAndAskBeforeReplacing) {
    TScratchFolder folder;
    const auto existing = folder / "old.bmp";
    WriteFileBytes(existing, {1, 2, 3});
    Show(TTestPicture(3, 3).Numbered());
    for (const bool save : {false, true}) {
        int answered = 0;
        const auto boxes =
            WatchBoxes([&] { save ? Window->SaveAsClick() : Window->OpenBitmapClick(); },
                       [&](HWND box) {
                           ++answered;
                           if (answered == 1) {
                               EXPECT_FALSE(IsWindowVisible(GetDlgItem(box, 0x410 /* chx1 */)));
                               EXPECT_TRUE(GetWindowLongW(box, GWL_STYLE) & WS_THICKFRAME);
                           }
                           if (save && answered == 1)
                               TypePath(box, existing);
                           else if (save && answered == 2) // the question over the dialog
                               PostMessageW(box, WM_COMMAND, IDNO, 0);
                           else
                               PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
                       });
        EXPECT_EQ(boxes.size(), save ? 3u : 1u) << (save ? "save" : "open");
    }
    EXPECT_EQ(FileBytes(existing), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(MenuCommands, OpenAndSaveThroughTheRealDialogs) {
    TScratchFolder folder;
    const TBitmap picture = TTestPicture(12, 7).Numbered();
    // Any characters in a name: the wide-character dialogs and file calls.
    const std::filesystem::path source = folder.Path() / L"原稿 ü ✓.bmp";
    SaveBitmapFile(picture, source);
    const auto opened = WatchBoxes([&] { Window->OpenBitmapClick(); },
                                   [&](HWND dialog) { TypePath(dialog, source); });
    ASSERT_EQ(opened.size(), 1u);
    ExpectPlaced(opened[0].Frame, Window->Handle());
    EXPECT_EQ(Panel(1), "7×12");
    EXPECT_EQ(Colors(Window->ShowImage().Picture()), Colors(picture));

    // A name without extension gets ".bmp"; another extension stays, and the
    // file is a bitmap file all the same.
    for (const auto& [typed, written] :
         {std::pair{L"コピー", L"コピー.bmp"}, {L"other.png", L"other.png"}}) {
        const auto saved =
            WatchBoxes([&] { Window->SaveAsClick(); },
                       [&](HWND dialog) { TypePath(dialog, folder.Path() / typed); });
        ASSERT_EQ(saved.size(), 1u);
        ExpectPlaced(saved[0].Frame, Window->Handle());
        EXPECT_EQ(FileBytes(folder.Path() / written), FileBytes(source));
    }
}

// A picture in a folder as long as a file's path within MAX_PATH allows:
// it opens, and a picture saved beside it (whose names made on the way are
// longer than MAX_PATH) lands in full.
// A save that waits for another program to let go of the file keeps the
// window answering: every message sent to it meanwhile is answered at once,
// the status bar says why it waits, and the save ends once the holder lets
// go; a holder that keeps the file past the bound gets the message that
// another program has it open. (Windows counts a window that answers no
// message for 5 s as hung and offers to end the program.)
TEST_F(MenuCommands, ASaveThatWaitsForAnotherProgramKeepsTheWindowAnswering) {
    TScratchFolder folder;
    const auto target = folder / "held.bmp";
    const TBitmap before = TTestPicture(3, 3).Numbered(), after = TTestPicture(12, 7).Numbered();
    Show(after);
    const HWND window = Window->Handle(), bar = Window->StatusBar().Handle();
    for (const bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo ? "the holder lets go" : "the holder holds on");
        SaveBitmapFile(before, target);
        Window->StatusBar().SetText(0, "before");
        std::atomic<HANDLE> holder = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder.load(), INVALID_HANDLE_VALUE);
        std::atomic<bool> done = false, finished = false, sawWaiting = false;
        std::atomic<ULONGLONG> longest = 0;
        std::thread watcher([&] {
            ULONGLONG seenAt = 0;
            bool waiting = false;
            while (!done) {
                // Only while the save waits: the file dialog is the system's.
                const ULONGLONG sent = GetTickCount64();
                DWORD_PTR result = 0;
                SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &result);
                if (waiting) longest = std::max<ULONGLONG>(longest, GetTickCount64() - sent);
                wchar_t text[256]{};
                SendMessageTimeoutW(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text), SMTO_BLOCK,
                                    5000, &result);
                waiting = std::wstring(text).find(L"待っています") != std::wstring::npos;
                if (!sawWaiting && waiting) {
                    sawWaiting = true;
                    seenAt = GetTickCount64();
                }
                if (letsGo && sawWaiting && GetTickCount64() - seenAt > 600)
                    if (const HANDLE held = holder.exchange(INVALID_HANDLE_VALUE);
                        held != INVALID_HANDLE_VALUE)
                        CloseHandle(held);
                Sleep(20);
            }
            finished = true;
        });
        // The watcher may be sending to this thread as it stops: answered.
        const auto stopWatching = [&] {
            done = true;
            for (MSG message; !finished; Sleep(5))
                PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
            if (watcher.joinable()) watcher.join();
        };
        struct TStop {
            std::function<void()> Stop;
            ~TStop() { Stop(); }
        } stop{stopWatching};
        int box = 0;
        std::string error = "no error";
        const auto save = [&] {
            try {
                Window->SaveAsClick();
            } catch (const std::exception& raised) { // for the error display
                error = raised.what();
            }
        };
        const auto boxes = WatchBoxes(save, [&](HWND shown) {
            if (box++ == 0)
                TypePath(shown, target);
            else if (GetDlgItem(shown, IDYES)) // the dialog's question: replace the file?
                PostMessageW(shown, WM_COMMAND, IDYES, 0);
            else
                PostMessageW(shown, WM_CLOSE, 0, 0);
        });
        // The dialog may ask whether to replace the file.
        const auto saveBoxes = std::count_if(boxes.begin(), boxes.end(), [](const TSeenBox& seen) {
            return seen.Text.find("already exists") == std::string::npos;
        });
        stopWatching();
        if (const HANDLE held = holder.exchange(INVALID_HANDLE_VALUE); held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        EXPECT_TRUE(sawWaiting);
        EXPECT_LT(longest, 1000u);
        EXPECT_EQ(Panel(0), "before");
        EXPECT_EQ(saveBoxes, 1);
        if (letsGo) {
            EXPECT_EQ(error, "no error");
            EXPECT_EQ(FileBytes(target), BitmapBytes(after));
        } else {
            EXPECT_EQ(error, "ファイル " + PathText(target) +
                                 " は他のプログラムが開いているため保存できません");
            EXPECT_EQ(FileBytes(target), BitmapBytes(before));
        }
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"held.bmp"});
    }
}

TEST_F(MenuCommands, OpenAndSaveInAFolderOfTwoHundredFiftyCharacters) {
    TScratchFolder scratch;
    const std::wstring base = scratch.Path().wstring() + L"\\";
    const std::filesystem::path folder = base + std::wstring(250 - base.size(), L'f');
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const auto source = folder / "a.bmp";
    ASSERT_EQ(source.native().size(), 256u);
    SaveBitmapFile(TTestPicture(6, 4).Numbered(), source);
    WatchBoxes([&] { Window->OpenBitmapClick(); }, [&](HWND dialog) { TypePath(dialog, source); });
    EXPECT_EQ(Panel(1), "4×6");
    WatchBoxes([&] { Window->SaveAsClick(); },
               [&](HWND dialog) { TypePath(dialog, folder / "b.bmp"); });
    EXPECT_EQ(FileBytes(folder / "b.bmp"), FileBytes(source));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

TEST_F(MenuCommands, AnEmptyPictureSavesAsAnEmptyFileAndCopiesAsNothing) {
    TScratchFolder folder;
    WriteFileBytes(folder / "empty.bmp", {});
    WatchBoxes([&] { Window->OpenBitmapClick(); },
               [&](HWND dialog) { TypePath(dialog, folder / "empty.bmp"); });
    ASSERT_TRUE(Window->ShowImage().HasPicture());
    EXPECT_TRUE(Window->ShowImage().Picture().Empty());
    WatchBoxes([&] { Window->SaveAsClick(); },
               [&](HWND dialog) { TypePath(dialog, folder / "again.bmp"); });
    EXPECT_EQ(std::filesystem::file_size(folder / "again.bmp"), 0u);
    PutTextOnClipboard(L"古い中身");
    Window->SendToClipboardClick();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_EQ(ClipboardText(), L"");
}

TEST_F(MenuCommands, CancellingADialogDoesNothing) {
    Show(TTestPicture(3, 3).Numbered());
    const std::string before = Panel(0);
    for (const auto& command : std::vector<std::function<void()>>{
             [&] { Window->OpenBitmapClick(); }, [&] { Window->SaveAsClick(); }}) {
        const auto boxes =
            WatchBoxes(command, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(Panel(0), before);
    }
}

TEST_F(MenuCommands, OpeningAFileThatDoesNotExistIsAnErrorAndKeepsThePicture) {
    Show(TTestPicture(3, 3).Numbered());
    TScratchFolder folder;
    const auto missing = folder / "missing.bmp";
    try {
        WatchBoxes([&] { Window->OpenBitmapClick(); },
                   [&](HWND dialog) { TypePath(dialog, missing); });
        FAIL() << "no error";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.what(), "ファイル " + Narrow(missing.wstring()) + " は開けません");
    }
    EXPECT_EQ(Window->ShowImage().Width(), 3);
}

} // namespace
