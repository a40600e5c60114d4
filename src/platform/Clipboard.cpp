#include "platform/Clipboard.h"

#include <cstdint>
#include <vector>

#include "base/Errors.h"
#include "image/DibBlock.h"
#include "platform/GdiBitmap.h"
#include "platform/GdiHandles.h"
#include "platform/PngDecoder.h"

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

EClipboardError UnsupportedClipboardData() {
    return EClipboardError("未対応のクリップボード データです");
}

namespace {

bool IsDibFormat(UINT format) {
    return format == CF_DIB || format == CF_DIBV5;
}

// Whether the device-independent data the clipboard holds ahead of its
// bitmap holds what each header claims. The formats a program placed are
// listed before those the system makes of them, so the first of the bitmap
// formats listed is one another program placed: when it is a DIB, the
// system's bitmap is made of it by reading as far as its header says. A
// DIB listed later is made from the one checked before it.
bool DibsHoldWhatTheyClaim() {
    for (UINT format = EnumClipboardFormats(0); format && format != CF_BITMAP;
         format = EnumClipboardFormats(format)) {
        if (!IsDibFormat(format)) continue;
        const TGlobalLock data(GetClipboardData(format));
        const auto* bytes = static_cast<const std::uint8_t*>(data.get());
        if (!bytes || !DibFitsItsBlock(bytes, data.size())) return false;
    }
    return true;
}

} // namespace

TBitmap ReadClipboardBitmap(HWND owner) {
    const TClipboardSession session(owner);
    if (!DibsHoldWhatTheyClaim()) throw UnsupportedClipboardData();
    // Both handles stay the clipboard's: never freed here.
    const auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    if (!bitmap) throw UnsupportedClipboardData();
    const auto palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
    return BitmapFromHandle(bitmap, palette);
}

UINT PngClipboardFormat() {
    static const UINT format = RegisterClipboardFormatW(L"PNG");
    return format;
}

namespace {

// The bytes of the clipboard's data in a format, copied out; none when it
// hands out none. The data itself stays the clipboard's.
std::vector<std::uint8_t> ClipboardBytes(HWND owner, UINT format) {
    const TClipboardSession session(owner);
    const TGlobalLock data(GetClipboardData(format));
    const auto* first = static_cast<const std::uint8_t*>(data.get());
    return first ? std::vector<std::uint8_t>(first, first + data.size())
                 : std::vector<std::uint8_t>();
}

} // namespace

std::optional<TBitmap> ReadClipboardPng(HWND owner) {
    const std::vector<std::uint8_t> bytes = ClipboardBytes(owner, PngClipboardFormat());
    if (bytes.empty()) return std::nullopt;
    return DecodePng(bytes.data(), bytes.size());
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
