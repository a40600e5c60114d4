/*
 * Answers questions of scale through the per-monitor calls, looked up by name once, on first use.
 * Each function tests the one pointer it needs and otherwise falls back to the older call;
 * ScaleFrameWithDpi then does nothing. Importing the newer calls directly would keep the program
 * from starting on a system that lacks them.
 */
#include "platform/Dpi.h"

#include "platform/GdiHandles.h"

namespace {

// The calls of Windows 10 (1607) and later, null where the system lacks them.
struct TPerMonitorCalls {
    UINT(WINAPI* GetDpiForWindow)(HWND) = nullptr;
    UINT(WINAPI* GetDpiForSystem)() = nullptr;
    int(WINAPI* GetSystemMetricsForDpi)(int, UINT) = nullptr;
    BOOL(WINAPI* AdjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
    BOOL(WINAPI* EnableNonClientDpiScaling)(HWND) = nullptr;
};

// TCall is deduced from the field passed in, so the cast follows the field's declared type; that
// type must match the system's function, since nothing checks it. A name not found leaves the
// field null.
template <class TCall> void Find(HMODULE user32, const char* name, TCall& call) {
    // Through void(*)(), the one function type that converts to any other
    // without a warning.
    call = reinterpret_cast<TCall>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

const TPerMonitorCalls& PerMonitorCalls() {
    // Filled inside the static's initializer, so the lookups run once and the table is constant
    // afterwards.
    static const TPerMonitorCalls calls = [] {
        TPerMonitorCalls found;
        // Loaded already: the program imports from it.
        if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            Find(user32, "GetDpiForWindow", found.GetDpiForWindow);
            Find(user32, "GetDpiForSystem", found.GetDpiForSystem);
            Find(user32, "GetSystemMetricsForDpi", found.GetSystemMetricsForDpi);
            Find(user32, "AdjustWindowRectExForDpi", found.AdjustWindowRectExForDpi);
            Find(user32, "EnableNonClientDpiScaling", found.EnableNonClientDpiScaling);
        }
        return found;
    }();
    return calls;
}

} // namespace

int SystemDpi() {
    if (const auto call = PerMonitorCalls().GetDpiForSystem) return static_cast<int>(call());
    const TWindowDc screen(nullptr);
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    // GetDeviceCaps can give 0 on failure; callers still get a positive scale to work with.
    return dpi > 0 ? dpi : StandardDpi;
}

int WindowDpi(HWND window) {
    // The call gives 0 for an invalid window, which then gets the system's scale.
    if (const auto call = PerMonitorCalls().GetDpiForWindow)
        if (const UINT dpi = call(window)) return static_cast<int>(dpi);
    return SystemDpi();
}

int SystemMetricForDpi(int index, int dpi) {
    if (const auto call = PerMonitorCalls().GetSystemMetricsForDpi)
        return call(index, static_cast<UINT>(dpi));
    return GetSystemMetrics(index); // every window has the system's scale then
}

SIZE FrameSizeForDpi(SIZE client, DWORD style, bool hasMenu, DWORD exStyle, int dpi) {
    // The adjustment moves the edges outwards from a client area at the origin, so left and top
    // turn negative: left -8 and right 808 make a width of 816.
    RECT frame{0, 0, client.cx, client.cy};
    if (const auto call = PerMonitorCalls().AdjustWindowRectExForDpi)
        call(&frame, style, hasMenu, exStyle, static_cast<UINT>(dpi));
    else
        AdjustWindowRectEx(&frame, style, hasMenu, exStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void ScaleFrameWithDpi(HWND window) {
    if (const auto call = PerMonitorCalls().EnableNonClientDpiScaling) call(window);
}
