// A window's two icons from one icon group of the program's resources: the
// large one (Alt+Tab) and the small one (the title bar, the taskbar), each
// the size the system wants at the window's scale, so that neither is
// stretched from another size.
#pragma once

#include <windows.h>

#include "platform/GdiHandles.h"

class TWindowIcons {
public:
    explicit TWindowIcons(const wchar_t* resource) : FResource(resource) {}

    // Gives the window both icons at dpi. Where one cannot be loaded the
    // window keeps the icon it had: an icon is no reason to stop.
    void Apply(HWND window, int dpi);

private:
    void ApplyOne(HWND window, WPARAM which, int side, TOwnedIcon& held);

    const wchar_t* FResource;
    // The window's until it is destroyed or given others; the window does
    // not own them.
    TOwnedIcon FLarge, FSmall;
};
