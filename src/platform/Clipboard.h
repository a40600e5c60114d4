// The system clipboard.
#pragma once

#include <windows.h>

#include <optional>

#include "base/Errors.h"
#include "image/Bitmap.h"

// The clipboard held open by one window, closed again on every path.
class TClipboardSession {
public:
    // Raises EClipboardError when another program holds the clipboard.
    explicit TClipboardSession(HWND owner);
    ~TClipboardSession();
    TClipboardSession(const TClipboardSession&) = delete;
    TClipboardSession& operator=(const TClipboardSession&) = delete;

    // Empties the clipboard and makes our window its owner; raises
    // EClipboardError when the system refuses.
    void Empty() const;
};

// Whether the clipboard offers a format; the clipboard is not opened for it.
bool ClipboardHasFormat(UINT format);

// A copy of the clipboard's bitmap (CF_BITMAP, read through CF_PALETTE when
// there is one). The clipboard's own bitmap is only read. Raises
// EClipboardError when the clipboard cannot be opened or hands out no bitmap,
// and when the bitmap would be made from a DIB (CF_DIB, CF_DIBV5) that
// another program placed and whose block holds less than its header claims.
TBitmap ReadClipboardBitmap(HWND owner);

// What the clipboard says when it does not hand out a picture it announced.
EClipboardError UnsupportedClipboardData();

// The registered format "PNG" in which programs (and Wine, for an X
// clipboard of image/png) offer PNG files.
UINT PngClipboardFormat();

// The clipboard's PNG picture (PngClipboardFormat), transparent pixels laid
// over white; nothing when the data is no PNG that the system decodes or the
// clipboard hands out none. The clipboard is closed again before decoding.
// Raises EClipboardError when the clipboard cannot be opened.
std::optional<TBitmap> ReadClipboardPng(HWND owner);

// Empties the clipboard, with owner as its owner, and places a device bitmap
// of the image (CF_BITMAP) and its palette (CF_PALETTE) when it has one; an
// empty image leaves the clipboard empty. Both are made before the clipboard
// is opened: a picture that cannot be made raises EOutOfResources and leaves
// the clipboard as it was, as does EClipboardError when the clipboard cannot
// be opened or emptied. The clipboard holds the copy from then on: a program
// that pastes it never waits on this one.
void WriteClipboardBitmap(HWND owner, const TBitmap& image);
