// The main window: the picture view, the menu and the status bar, the
// picture shown, and every command as a method.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <string>

#include "image/Bitmap.h"
#include "platform/Form.h"
#include "platform/GdiHandles.h"
#include "platform/PictureView.h"
#include "platform/StatusBar.h"
#include "platform/WindowIcons.h"

class TOrvanePreviewWindow;

// The main window; set before the window is built, so that a stopwatch used
// while it starts up finds the status bar.
extern TOrvanePreviewWindow* OrvanePreviewWindow;

// Times one picture operation. Destroying it writes the time taken into
// status panel 0, unless an error is unwinding the operation.
class TWaitTest {
public:
    TWaitTest();
    ~TWaitTest();
    TWaitTest(const TWaitTest&) = delete;
    TWaitTest& operator=(const TWaitTest&) = delete;

private:
    std::uint32_t FStartTick;
};

class TOrvanePreviewWindow : public TForm {
public:
    TOrvanePreviewWindow();
    ~TOrvanePreviewWindow() override;

    // The creation handler: the clipboard's bitmap, if any, without complaint.
    void FormCreate();
    // Start-up, as the program starts with this command line: the picture
    // first, then the window shown. A file named on it is opened in place of
    // the creation handler's clipboard import; its error comes over the open
    // window.
    void StartUp(const wchar_t* commandLine);

    // Takes the clipboard's bitmap and shows it trimmed; with nothing there,
    // an alert unless silent.
    void ImportFromClipboard(bool silent);
    // Opens a bitmap file and shows it trimmed: the open command once a file
    // is chosen, a file dropped on the window, a file named at start-up.
    void OpenBitmapFile(const std::wstring& path);
    // Trims a copy of source (left as it is) and shows it with both readouts.
    void TrimMargins(const TBitmap& source);
    // The picture's size into status panel 1, height first.
    void ShowImageSize();
    // Centres the shown picture on a white canvas of width a and height b;
    // refused with an alert when nothing is shown or the canvas is smaller.
    void PadToSize(std::uint32_t a, std::uint32_t b);

    // The click handlers of the menu's items (MainMenu.cpp), each given the
    // Tag of the item clicked; only MakeSpaceClick has a use for it.
    void OpenBitmapClick(int tag = 0);
    void RecheckClipboardClick(int tag = 0);
    void SaveAsClick(int tag = 0);
    void SendToClipboardClick(int tag = 0);
    void ExitAppClick(int tag = 0);
    void MakeSpaceClick(int tag);
    // "Rarge" is how this handler has always been spelled: keep it.
    void SameRargeClick(int tag = 0);

    const TPictureView& ShowImage() const { return FShowImage; }
    TStatusBar& StatusBar() { return FStatusBar; }

protected:
    SIZE ContentSize() const override;
    int BottomBarHeight() const override;
    void PlaceBottomBar(int x, int y, int width) override;
    void PaintContent(HDC dc, POINT origin, const RECT& dirty) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DpiChanged() override;

private:
    void Build();
    TOwnedFont MakeFont() const;
    void ShowPicture(const TBitmap& image);
    bool HandleCommand(WORD id);
    void FilesDropped(HDROP drop);
    bool RefusedWithoutPicture() const;
    void Forget();

    TOwnedFont FFont;
    TWindowIcons FIcons;
    TOwnedAccelerators FShortcuts;
    TPictureView FShowImage{0, 0, 33, 21};
    TStatusBar FStatusBar;
};
