#include "Main.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "ClipboardChoice.h"
#include "FileArgument.h"
#include "MainMenu.h"
#include "ReadoutText.h"
#include "base/Errors.h"
#include "image/BmpFileIo.h"
#include "image/Centring.h"
#include "image/MarginTrim.h"
#include "platform/AnsweringWait.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/CommandLine.h"
#include "platform/DroppedFiles.h"
#include "platform/FileDialogs.h"
#include "platform/WaitCursor.h"
#include "support/stdDialogs.h"

TOrvanePreviewWindow* OrvanePreviewWindow = nullptr;

TWaitTest::TWaitTest() : FStartTick(GetTickCount()) {}

TWaitTest::~TWaitTest() {
    // An operation that ends in an error reports no time.
    if (std::uncaught_exceptions() > 0 || !OrvanePreviewWindow) return;
    try {
        OrvanePreviewWindow->StatusBar().SetText(0, ElapsedText(FStartTick, GetTickCount()));
    } catch (...) {
        // A readout that cannot be written is no reason to stop the program.
    }
}

// The program's icon group (Orvane.rc).
TOrvanePreviewWindow::TOrvanePreviewWindow() : FIcons(MAKEINTRESOURCEW(1)) {
    OrvanePreviewWindow = this;
    try {
        Build();
    } catch (...) {
        OrvanePreviewWindow = nullptr; // a window that could not be made is nobody's
        throw;
    }
}

void TOrvanePreviewWindow::Build() {
    const wchar_t* windowClass = RegisterWindowClass(L"TOrvanePreviewWindow");
    // Ours until the window has it. A window that fails to be made may have
    // destroyed it already; destroying it again then merely fails.
    TOwnedMenu menu = CreateMainMenuBar();
    CreateForm(windowClass, L"Orvane", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
               WS_EX_CONTEXTHELP | WS_EX_ACCEPTFILES, menu.get(), {255, 148});
    menu.release(); // the window's: destroyed with it
    FFont = MakeFont();
    FStatusBar.Create(Handle(), {Scaled(175)}, FFont.get());
    FIcons.Apply(Handle(), Dpi());
    FShortcuts = CreateMainShortcuts();
    ContentChanged();
    Application.SetMainWindow(Handle(), FShortcuts.get()); // last: nothing after it can fail
}

// Where the font is missing the font mapper takes the nearest face of the
// same character set.
TOwnedFont TOrvanePreviewWindow::MakeFont() const {
    TOwnedFont font(CreateFontW(-Scaled(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"ＭＳ Ｐゴシック"));
    if (!font) throw EOutOfResources();
    return font;
}

// The picture is not scaled: it stays 1:1 in the screen's pixels.
void TOrvanePreviewWindow::DpiChanged() {
    TOwnedFont font = MakeFont();
    const std::vector<int> panelWidths{Scaled(175)};
    FStatusBar.SetFont(font.get());
    FFont = std::move(font); // the bar's old font goes once the bar has the new one
    FStatusBar.SetPanelWidths(panelWidths);
    FIcons.Apply(Handle(), Dpi());
}

TOrvanePreviewWindow::~TOrvanePreviewWindow() {
    // The window's last messages (WM_DESTROY) must find the whole object.
    DestroyHandle();
    Forget();
}

// Nothing may reach the window or its shortcuts once it is gone, however it
// went (closed, or destroyed with the object).
void TOrvanePreviewWindow::Forget() {
    if (OrvanePreviewWindow == this) OrvanePreviewWindow = nullptr;
    if (Handle() && Application.MainWindow() == Handle())
        Application.SetMainWindow(nullptr, nullptr);
}

void TOrvanePreviewWindow::FormCreate() {
    ImportFromClipboard(true);
}

namespace {

// The file named on the command line, made full against the current folder
// before anything can change that folder, and exactly the file named.
std::optional<std::wstring> FileNamedIn(const wchar_t* commandLine) {
    const auto file = FileArgument(SplitCommandLine(commandLine));
    if (!file) return std::nullopt;
    return ExactFilePath(*file);
}

} // namespace

// An error of the clipboard import is shown before the window, which opens
// all the same; an error of the named file is shown over the open window, as
// the open command shows it, so that the user sees what it belongs to.
void TOrvanePreviewWindow::StartUp(const wchar_t* commandLine) {
    std::exception_ptr openError;
    try {
        if (const auto file = FileNamedIn(commandLine)) {
            try {
                OpenBitmapFile(*file);
            } catch (...) {
                openError = std::current_exception();
            }
        } else {
            FormCreate();
        }
    } catch (...) {
        Application.ShowCurrentException();
    }
    ShowCentred();
    if (!openError) return;
    try {
        std::rethrow_exception(openError);
    } catch (...) {
        Application.ShowCurrentException();
    }
}

namespace {

TClipboardOffer OfferNow() {
    TClipboardOffer offer;
    offer.Bitmap = ClipboardHasFormat(CF_BITMAP);
    offer.BitmapFromX = offer.Bitmap && ClipboardIsFromX();
    offer.Png = ClipboardHasFormat(PngClipboardFormat());
    return offer;
}

// A clipboard caught while another program changes it offers nothing for a
// moment: that is looked at once more, once the other program is done.
TClipboardOffer LookAtClipboard() {
    return OnceMoreWhileClipboardChanges(
        OfferNow, [](const TClipboardOffer& offer) { return offer.Bitmap || offer.Png; });
}

std::optional<TBitmap> ReadOffered(HWND owner, const TClipboardOffer& offer) {
    switch (ClipboardRoad(offer)) {
    case TClipboardRoad::Bitmap:
        return ReadClipboardBitmap(owner);
    case TClipboardRoad::Png:
        return ReadClipboardPng(owner);
    case TClipboardRoad::None:
        break;
    }
    return std::nullopt;
}

} // namespace

// A bitmap comes first; without one, a PNG (what a screenshot on a Linux
// desktop gives under Wine). See ClipboardChoice.h for which is taken and
// what is said when none is. Wine's bridge to the X clipboard announces an
// X program's formats anew now and then (and as it starts): a look or a
// read caught in that moment is made once more.
void TOrvanePreviewWindow::ImportFromClipboard(bool silent) {
    const TWaitCursor waiting;
    TClipboardOffer offer;
    std::optional<TBitmap> temporary = OnceMoreWhileClipboardChanges(
        [&] {
            offer = LookAtClipboard();
            return ReadOffered(Handle(), offer);
        },
        [](const std::optional<TBitmap>& picture) { return picture.has_value(); });
    if (temporary) {
        TrimMargins(*temporary);
        return;
    }
    switch (AnswerWithoutPicture(offer, silent)) {
    case TNoPictureAnswer::Unsupported:
        throw UnsupportedClipboardData();
    case TNoPictureAnswer::Alert:
        ShowAlert("クリップボードにビットマップがありません。", TAlertKind::Error, 0);
        break;
    case TNoPictureAnswer::Nothing:
        break;
    }
}

void TOrvanePreviewWindow::TrimMargins(const TBitmap& source) {
    const TWaitCursor waiting;
    {
        const TWaitTest stopwatch;
        {
            TBitmap work = source;
            TrimBlankMargins(work);
            ShowPicture(work);
        } // the working image goes first, then the stopwatch writes panel 0
    }
    ShowImageSize();
}

void TOrvanePreviewWindow::ShowPicture(const TBitmap& image) {
    FShowImage.SetPicture(image);
    ContentChanged();
}

// The view keeps its size for an empty picture; the readout gives the
// picture's own size then, never the one before.
void TOrvanePreviewWindow::ShowImageSize() {
    const bool empty = FShowImage.HasPicture() && FShowImage.Picture().Empty();
    const int height = empty ? FShowImage.Picture().Height() : FShowImage.Height();
    const int width = empty ? FShowImage.Picture().Width() : FShowImage.Width();
    FStatusBar.SetText(1, SizeText(height, width));
}

void TOrvanePreviewWindow::RecheckClipboardClick(int) {
    ImportFromClipboard(false);
}

void TOrvanePreviewWindow::ExitAppClick(int) {
    Close();
}

void TOrvanePreviewWindow::OpenBitmapClick(int) {
    const auto path = RunFileDialog(Handle(), OpenDialogOptions());
    if (path) OpenBitmapFile(*path);
}

void TOrvanePreviewWindow::OpenBitmapFile(const std::wstring& path) {
    TBitmap temporary;
    const TWaitCursor waiting;
    temporary = LoadBitmapFile(path);
    TrimMargins(temporary);
}

// One picture is shown at a time: the first file of a drop is opened, the
// others are ignored, and the file opened is exactly the one the drop
// names. While a box of ours has the window disabled, the window takes no
// drop, as it takes no other input. The drop is given back before the file
// is read.
void TOrvanePreviewWindow::FilesDropped(HDROP drop) {
    std::optional<std::wstring> first;
    {
        const TDroppedFiles dropped(drop);
        if (!IsWindowEnabled(Handle())) return;
        first = dropped.First();
    }
    if (first) OpenBitmapFile(ExactFilePath(*first));
}

// A picture counts as shown as soon as the view holds one, even an empty one.
bool TOrvanePreviewWindow::RefusedWithoutPicture() const {
    if (FShowImage.HasPicture()) return false;
    ShowAlert("画像がありません。", TAlertKind::Error, 0);
    return true;
}

namespace {

// Panel 0 says, while a save waits for another program to let go of the
// file, that it does; then shows again what it showed.
class TSaveWaitReadout {
public:
    explicit TSaveWaitReadout(TStatusBar& bar) : FBar(bar), FBefore(bar.Text(0)) {}
    ~TSaveWaitReadout() {
        if (FShown) FBar.SetText(0, FBefore);
    }
    TSaveWaitReadout(const TSaveWaitReadout&) = delete;
    TSaveWaitReadout& operator=(const TSaveWaitReadout&) = delete;
    void Show() {
        FShown = true;
        FBar.SetText(0, "他のプログラムがファイルを閉じるのを待っています");
        AnswerPending();
    }

private:
    TStatusBar& FBar;
    std::string FBefore;
    bool FShown = false;
};

} // namespace

// The save may wait for another program that holds the file open (a virus
// scanner, a sync client): the window keeps answering and painting
// meanwhile, while input stays queued until the command is done.
void TOrvanePreviewWindow::SaveAsClick(int) {
    if (RefusedWithoutPicture()) return;
    const auto path = RunFileDialog(Handle(), SaveDialogOptions());
    if (!path) return;
    const TWaitCursor waiting;
    TSaveWaitReadout readout(FStatusBar);
    SaveBitmapFile(FShowImage.Picture(), *path,
                   {.Pause = [](unsigned milliseconds) { PauseAnswering(milliseconds); },
                    .Began = [&] { readout.Show(); }});
}

void TOrvanePreviewWindow::SendToClipboardClick(int) {
    if (RefusedWithoutPicture()) return;
    const TWaitCursor waiting;
    WriteClipboardBitmap(Handle(), FShowImage.Picture());
}

void TOrvanePreviewWindow::MakeSpaceClick(int tag) {
    PadToSize(static_cast<std::uint32_t>(tag), static_cast<std::uint32_t>(tag));
}

void TOrvanePreviewWindow::SameRargeClick(int) {
    const auto side = static_cast<std::uint32_t>(std::max(FShowImage.Width(), FShowImage.Height()));
    PadToSize(side, side);
}

// Both checks come before the stopwatch, so a refusal leaves the readouts.
void TOrvanePreviewWindow::PadToSize(std::uint32_t a, std::uint32_t b) {
    if (RefusedWithoutPicture()) return;
    if (static_cast<std::uint32_t>(FShowImage.Width()) > a ||
        static_cast<std::uint32_t>(FShowImage.Height()) > b) {
        ShowAlert("指定したサイズが小さすぎます。", TAlertKind::Error, 0);
        return;
    }
    const TWaitCursor waiting;
    {
        const TWaitTest stopwatch;
        {
            const TBitmap canvas =
                CentreOnCanvas(FShowImage.Picture(), FShowImage.Width(), FShowImage.Height(), a, b);
            ShowPicture(canvas);
        }
    }
    ShowImageSize();
}

bool TOrvanePreviewWindow::HandleCommand(WORD id) {
    const TMenuItem* item = MenuItemOf(id);
    if (!item || !item->OnClick) return false;
    (this->*item->OnClick)(item->Tag);
    return true;
}

SIZE TOrvanePreviewWindow::ContentSize() const {
    return {FShowImage.Left() + FShowImage.Width(), FShowImage.Top() + FShowImage.Height()};
}

int TOrvanePreviewWindow::BottomBarHeight() const {
    return Scaled(17);
}

void TOrvanePreviewWindow::PlaceBottomBar(int x, int y, int width) {
    if (FStatusBar.Handle()) FStatusBar.Place(x, y, width, BottomBarHeight());
}

void TOrvanePreviewWindow::PaintContent(HDC dc, POINT origin, const RECT& dirty) {
    FShowImage.Paint(dc, origin, dirty);
}

LRESULT TOrvanePreviewWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) <= 1 && HandleCommand(LOWORD(wParam))) return 0;
    if (message == WM_DROPFILES) {
        FilesDropped(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    if (message == WM_DESTROY) Forget();
    return TForm::HandleMessage(message, wParam, lParam);
}
