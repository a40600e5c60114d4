#include "platform/Clipboard.h"

#include "base/Errors.h"
#include "platform/GdiBitmap.h"
#include "platform/GdiHandles.h"

namespace {

EClipboardError CannotOpen() {
    return EClipboardError("クリップボードを開くことができません");
}

} // namespace

TClipboardSession::TClipboardSession(HWND owner) {
    if (!OpenClipboard(owner)) throw CannotOpen();
}

TClipboardSession::~TClipboardSession() {
    CloseClipboard();
}

void TClipboardSession::Empty() const {
    if (!EmptyClipboard()) throw CannotOpen();
}

bool ClipboardHasFormat(UINT format) {
    return IsClipboardFormatAvailable(format) != 0;
}

TBitmap ReadClipboardBitmap(HWND owner) {
    const TClipboardSession session(owner);
    // Both handles stay the clipboard's: never freed here.
    const auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    if (!bitmap) throw EClipboardError("未対応のクリップボード データです");
    const auto palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
    return BitmapFromHandle(bitmap, palette);
}

void WriteClipboardBitmap(HWND owner, const TBitmap& image) {
    TOwnedBitmap bitmap;
    TOwnedPalette palette;
    if (!image.Empty()) {
        bitmap = DeviceBitmapOf(image);
        palette = PaletteOf(image.Format());
    }
    const TClipboardSession session(owner);
    session.Empty();
    if (!bitmap) return;
    // Each handle is the clipboard's once it has been placed, not before.
    if (!SetClipboardData(CF_BITMAP, bitmap.get())) throw EOutOfResources();
    bitmap.release();
    if (palette && SetClipboardData(CF_PALETTE, palette.get())) palette.release();
}
