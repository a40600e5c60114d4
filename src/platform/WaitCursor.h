// The wait cursor while a long operation runs. The window handles no
// messages meanwhile, so nothing else would change the cursor; the one
// before comes back on every path.
#pragma once

#include <windows.h>

class TWaitCursor {
public:
    TWaitCursor() : FPrevious(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~TWaitCursor() { SetCursor(FPrevious); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    HCURSOR FPrevious;
};
