#include "platform/ClipboardOffer.h"

#include "base/Errors.h"
#include "platform/Clipboard.h"
#include "platform/GdiBitmap.h"
#include "platform/GdiHandles.h"
#include "platform/WaitCursor.h"

namespace {

// A format to be made later. Its null handle is what SetClipboardData
// returns then, success or not: only the error code tells.
bool Announce(UINT format) {
    SetLastError(ERROR_SUCCESS);
    SetClipboardData(format, nullptr);
    return GetLastError() == ERROR_SUCCESS;
}

} // namespace

void TClipboardOffer::Offer(HWND owner, const TBitmap& image) {
    const TClipboardSession session(owner);
    FOwner = owner;
    session.Empty(); // our own earlier offer ends here too (WM_DESTROYCLIPBOARD)
    if (image.Empty()) return;
    FPicture = image;
    FBitmapMade = false;
    FPaletteMade = image.Format().ColorTable.empty();
    if (!Announce(CF_BITMAP) || (!FPaletteMade && !Announce(CF_PALETTE))) {
        FPicture.reset();
        throw EOutOfResources();
    }
}

// Each handle is the clipboard's once it has been placed, not before.
void TClipboardOffer::Render(UINT format) {
    if (!FPicture) return;
    if (format == CF_BITMAP && !FBitmapMade) {
        const TWaitCursor waiting;
        TOwnedBitmap bitmap = DeviceBitmapOf(*FPicture);
        if (!SetClipboardData(CF_BITMAP, bitmap.get())) throw EOutOfResources();
        bitmap.release();
        FBitmapMade = true;
    } else if (format == CF_PALETTE && !FPaletteMade) {
        TOwnedPalette palette = PaletteOf(FPicture->Format());
        if (palette && SetClipboardData(CF_PALETTE, palette.get())) palette.release();
        FPaletteMade = true;
    }
    if (FBitmapMade && FPaletteMade) FPicture.reset();
}

// Only while the clipboard is still ours: another program may have taken it
// between the last message and this one.
void TClipboardOffer::RenderAll() {
    if (!FPicture) return;
    const TClipboardSession session(FOwner);
    if (GetClipboardOwner() != FOwner) return;
    Render(CF_BITMAP);
    Render(CF_PALETTE);
}

bool TClipboardOffer::HandleMessage(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_RENDERFORMAT:
        Render(static_cast<UINT>(wParam));
        return true;
    case WM_RENDERALLFORMATS:
        RenderAll();
        return true;
    case WM_DESTROYCLIPBOARD:
        FPicture.reset();
        return true;
    default:
        return false;
    }
}
