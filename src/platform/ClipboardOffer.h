// A picture offered on the clipboard by one window. Its formats (CF_BITMAP,
// and CF_PALETTE for a picture with a colour table) are announced when it is
// offered and made only when a program asks for one (WM_RENDERFORMAT), or
// all of them before the window goes (WM_RENDERALLFORMATS): a device bitmap
// as large as the picture then exists only when it is needed. The offer
// keeps the picture as it was offered, sharing its pixels until the shown
// picture changes, and lets go of it once every format is made or another
// program has taken the clipboard.
#pragma once

#include <windows.h>

#include <optional>

#include "image/Bitmap.h"

class TClipboardOffer {
public:
    TClipboardOffer() = default;
    TClipboardOffer(const TClipboardOffer&) = delete;
    TClipboardOffer& operator=(const TClipboardOffer&) = delete;

    // Empties the clipboard, with owner as its owner, and offers the image;
    // an empty image leaves the clipboard empty. Raises EClipboardError when
    // the clipboard cannot be opened or emptied.
    void Offer(HWND owner, const TBitmap& image);
    // The owner window's clipboard messages; false for any other message.
    bool HandleMessage(UINT message, WPARAM wParam);

private:
    void Render(UINT format);
    void RenderAll();

    HWND FOwner = nullptr;
    std::optional<TBitmap> FPicture;
    bool FBitmapMade = false, FPaletteMade = false;
};
