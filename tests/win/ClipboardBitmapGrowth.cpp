// The smallest program that takes a bitmap from the clipboard as the
// program's V does: a bitmap placed as CF_BITMAP, then the clipboard opened,
// its CF_BITMAP asked for and the clipboard closed, again and again. It
// prints how many bytes the process's heaps hold in use afterwards for each
// time; under Wine 8 that is 1,024, kept by the system's clipboard code
// (nothing of ours runs here), and not given back when the clipboard
// changes.
// Usage: clipboard_bitmap_growth [TIMES]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

SIZE_T HeapBytesInUse() {
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    SIZE_T inUse = 0;
    for (DWORD i = 0; i < count && i < 256; ++i) {
        PROCESS_HEAP_ENTRY entry{};
        HeapLock(heaps[i]);
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) inUse += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return inUse;
}

void TakeTheBitmap() {
    if (!OpenClipboard(nullptr)) return;
    GetClipboardData(CF_BITMAP); // the clipboard's own: never freed by the caller
    CloseClipboard();
}

} // namespace

int main(int argc, char** argv) {
    const int times = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (times <= 0) return 2;
    const HDC screen = GetDC(nullptr);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    if (!bitmap || !OpenClipboard(nullptr)) return 1;
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_BITMAP, bitmap) != nullptr; // the clipboard's now
    CloseClipboard();
    if (!placed) return 1;
    for (int i = 0; i < 10; ++i) TakeTheBitmap();
    const SIZE_T before = HeapBytesInUse();
    for (int i = 0; i < times; ++i) TakeTheBitmap();
    const SIZE_T after = HeapBytesInUse();
    std::printf("%.1f bytes kept per GetClipboardData(CF_BITMAP), %d times\n",
                (double(after) - double(before)) / times, times);
    return 0;
}
