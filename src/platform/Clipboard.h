// The system clipboard.
#pragma once

#include <windows.h>

#include <optional>

#include "base/Errors.h"
#include "image/Bitmap.h"

// How long a read waits for the clipboard's owner to hand out what it
// announced (a program that renders its data only when asked may never
// answer; Windows itself gives up after 30 s, Wine never does).
constexpr DWORD ClipboardOwnerWait = 10000;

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

// Whether the clipboard's data is what Wine's bridge to the X clipboard
// made of an X program's selection: its owner is the bridge's window.
bool ClipboardIsFromX();

// Counts every change of the clipboard (GetClipboardSequenceNumber).
DWORD ClipboardChanges();

// Whether another program was changing the clipboard since ClipboardChanges()
// gave changes: it has the clipboard open (which is waited for, up to half a
// second) or the clipboard changed meanwhile.
bool ClipboardWasChanging(DWORD changes);

// Wine's bridge to the X clipboard announces an X program's formats anew now
// and then (and as it starts): a look at the clipboard or a read of it made
// in that moment finds nothing. Makes attempt, and once more where found
// says that its result holds nothing and another program was changing the
// clipboard meanwhile (ClipboardWasChanging); the second result stands,
// whatever it holds, so that a clipboard that keeps changing is not waited
// on without end. What attempt raises goes to the caller.
template <typename Attempt, typename Found>
auto OnceMoreWhileClipboardChanges(Attempt attempt, Found found) {
    const DWORD changes = ClipboardChanges();
    auto result = attempt();
    if (found(result) || !ClipboardWasChanging(changes)) return result;
    return attempt();
}

// A copy of the clipboard's bitmap (CF_BITMAP, read through CF_PALETTE when
// there is one). The clipboard's own bitmap is only read. Raises
// EClipboardError when the clipboard cannot be opened or hands out no bitmap,
// when its owner has not handed one out within ClipboardOwnerWait, and when
// the bitmap would be made from a DIB (CF_DIB, CF_DIBV5) that another program
// placed and whose block holds less than its header claims.
//
// The clipboard is read on a thread of its own while this one waits,
// painting its windows and answering sent messages but taking no input. An
// owner that never renders keeps that thread inside the system's call, and
// with it the clipboard open, until the owner renders or ends (Windows ends
// the call after 30 s): meanwhile other programs, and this one, cannot open
// the clipboard, though they still see what it offers.
TBitmap ReadClipboardBitmap(HWND owner);

// What the clipboard says when it does not hand out a picture it announced.
EClipboardError UnsupportedClipboardData();

// The registered format "PNG" in which programs (and Wine, for an X
// clipboard of image/png) offer PNG files.
UINT PngClipboardFormat();

// The clipboard's PNG picture (PngClipboardFormat), transparent pixels laid
// over white; nothing when the data is no PNG that the system decodes or the
// clipboard hands out none. Read as ReadClipboardBitmap reads, and decoded
// on that thread too, once the clipboard is closed, as long as it takes.
// Raises EClipboardError when the clipboard cannot be opened, or its owner
// has not handed the data out within ClipboardOwnerWait.
std::optional<TBitmap> ReadClipboardPng(HWND owner);

// Empties the clipboard, with owner as its owner, and places a device bitmap
// of the image (CF_BITMAP) and its palette (CF_PALETTE) when it has one; an
// empty image leaves the clipboard empty. Both are made before the clipboard
// is opened: a picture that cannot be made raises EOutOfResources and leaves
// the clipboard as it was, as does EClipboardError when the clipboard cannot
// be opened or emptied. The clipboard holds the copy from then on: a program
// that pastes it never waits on this one.
void WriteClipboardBitmap(HWND owner, const TBitmap& image);
