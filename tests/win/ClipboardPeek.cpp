// Another program for the end-to-end tests: pastes the clipboard's bitmap as
// any Windows program would and prints its size and the pixels asked for.
// (The X clipboard cannot carry a picture of hundreds of megabytes: a
// property that large exceeds what the X server takes in one request.)
// Usage: clipboard_peek X Y [X Y ...]; prints "WIDTH HEIGHT", then "B G R"
// for each point, and exits with 1 when the clipboard holds no bitmap.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/GdiHandles.h"

int main(int argc, char** argv) {
    if (!OpenClipboard(nullptr)) return 1;
    const auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP size{};
    if (!bitmap || !GetObjectW(bitmap, sizeof size, &size)) return 1;
    std::printf("%ld %ld\n", size.bmWidth, size.bmHeight);
    {
        const TMemoryDc dc(CreateCompatibleDC(nullptr));
        const TSelection selected(dc.get(), bitmap);
        for (int i = 1; i + 1 < argc; i += 2) {
            const COLORREF color = GetPixel(dc.get(), std::atoi(argv[i]), std::atoi(argv[i + 1]));
            std::printf("%u %u %u\n", GetBValue(color), GetGValue(color), GetRValue(color));
        }
    } // the clipboard's bitmap is out of our device context before the clipboard closes
    CloseClipboard();
    return 0;
}
