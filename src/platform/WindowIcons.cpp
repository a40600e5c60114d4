/*
 * Loads each icon at the side length for the given dpi, hands it to the window and keeps ownership
 * here.
 */
#include "platform/WindowIcons.h"

#include <utility>

#include "platform/Application.h"
#include "platform/Dpi.h"

void TWindowIcons::Apply(HWND window, int dpi) {
    ApplyOne(window, ICON_BIG, SystemMetricForDpi(SM_CXICON, dpi), FLarge);
    ApplyOne(window, ICON_SMALL, SystemMetricForDpi(SM_CXSMICON, dpi), FSmall);
}

void TWindowIcons::ApplyOne(HWND window, WPARAM which, int side, TOwnedIcon& held) {
    TOwnedIcon icon(static_cast<HICON>(
        LoadImageW(Application.Instance(), FResource, IMAGE_ICON, side, side, LR_DEFAULTCOLOR)));
    // held is left alone, so the icon the window may still be using stays alive.
    if (!icon) return;
    SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon.get()));
    held = std::move(icon); // the one the window had goes only now
}
