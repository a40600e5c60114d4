#include "platform/Clipboard.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "image/DibBlock.h"
#include "platform/AnsweringWait.h"
#include "platform/AnsweringWork.h"
#include "platform/ComApartment.h"
#include "platform/GdiBitmap.h"
#include "platform/GdiHandles.h"
#include "platform/PngDecoder.h"

namespace {

EClipboardError CannotOpen() {
    return EClipboardError("クリップボードを開くことができません");
}

// Reads that have the clipboard open on a thread of their own, counted so
// that nothing else of ours opens it meanwhile: a window that has the
// clipboard open may open it again, so the system would let a second read
// wait on the same owner, or a copy empty the clipboard under the first.
std::atomic<int> readsOpen{0};

// The clipboard open for a read on its own thread.
class TReadSession {
public:
    explicit TReadSession(HWND owner) {
        FSession.emplace(owner);
        ++readsOpen;
    }
    ~TReadSession() {
        FSession.reset(); // closed before it stops counting
        --readsOpen;
    }
    TReadSession(const TReadSession&) = delete;
    TReadSession& operator=(const TReadSession&) = delete;

private:
    std::optional<TClipboardSession> FSession;
};

} // namespace

TClipboardSession::TClipboardSession(HWND owner) {
    if (readsOpen > 0 || !OpenClipboard(owner)) throw CannotOpen();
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

bool ClipboardIsFromX() {
    const HWND owner = GetClipboardOwner();
    wchar_t name[64] = {};
    return owner && GetClassNameW(owner, name, 64) > 0 &&
           std::wstring_view(name) == L"__wine_clipboard_manager";
}

DWORD ClipboardChanges() {
    return GetClipboardSequenceNumber();
}

namespace {

// Whether another thread has the clipboard open now; if so, waits up to the
// milliseconds, answering, until it has closed it.
bool WaitWhileClipboardIsOpen(DWORD milliseconds) {
    if (!GetOpenClipboardWindow()) return false;
    const ULONGLONG start = GetTickCount64();
    while (GetOpenClipboardWindow() && GetTickCount64() - start < milliseconds) PauseAnswering(10);
    return true;
}

} // namespace

bool ClipboardWasChanging(DWORD changes) {
    const bool wasOpen = WaitWhileClipboardIsOpen(500);
    return wasOpen || ClipboardChanges() != changes;
}

namespace {

// Runs the read on a thread of its own; an owner that has not answered
// within the bound is a clipboard that hands out nothing.
void ReadAnswering(std::function<void()> read) {
    if (!RunAnswering(std::move(read), ClipboardOwnerWait)) throw UnsupportedClipboardData();
}

} // namespace

TBitmap ReadClipboardBitmap(HWND owner) {
    auto image = std::make_shared<TBitmap>();
    ReadAnswering([owner, image] {
        const TReadSession session(owner);
        if (!DibsHoldWhatTheyClaim()) throw UnsupportedClipboardData();
        // Both handles stay the clipboard's: never freed here.
        const auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
        if (!bitmap) throw UnsupportedClipboardData();
        const auto palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
        *image = BitmapFromHandle(bitmap, palette);
    });
    return std::move(*image);
}

UINT PngClipboardFormat() {
    static const UINT format = RegisterClipboardFormatW(L"PNG");
    return format;
}

namespace {

// The bytes of the clipboard's data in a format, copied out; none when it
// hands out none. The data itself stays the clipboard's.
std::vector<std::uint8_t> ClipboardBytes(HWND owner, UINT format) {
    const TReadSession session(owner);
    const TGlobalLock data(GetClipboardData(format));
    const auto* first = static_cast<const std::uint8_t*>(data.get());
    return first ? std::vector<std::uint8_t>(first, first + data.size())
                 : std::vector<std::uint8_t>();
}

} // namespace

// The decoder's work is done on the reading thread too: a picture of
// hundreds of megabytes takes seconds.
std::optional<TBitmap> ReadClipboardPng(HWND owner) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    const UINT format = PngClipboardFormat();
    ReadAnswering([owner, format, bytes] { *bytes = ClipboardBytes(owner, format); });
    if (bytes->empty()) return std::nullopt;
    auto image = std::make_shared<std::optional<TBitmap>>();
    RunAnswering(
        [bytes, image] {
            const TComApartment com; // the imaging component's, on this thread
            *image = DecodePng(bytes->data(), bytes->size());
        },
        INFINITE);
    return std::move(*image);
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
