// The scale of the screen a window is on, as dots per inch (96 is 100 %).
// The per-monitor calls came with Windows 10; they are looked up when the
// program runs, and where they are missing every window has the system's
// scale, as in a system-aware program.
#pragma once

#include <windows.h>

constexpr int StandardDpi = 96;

// Pixels laid out for 96 dpi, at dpi.
inline int ScaledToDpi(int pixels, int dpi) {
    return MulDiv(pixels, dpi, StandardDpi);
}

// The system's scale: that of the primary screen when the user logged on.
int SystemDpi();
// The scale of the screen the window is on.
int WindowDpi(HWND window);
// A system metric (GetSystemMetrics) at the given scale.
int SystemMetricForDpi(int index, int dpi);
// The outer size of a top-level window whose client area is client wide
// and high, with the frame, caption and menu bar drawn at dpi.
SIZE FrameSizeForDpi(SIZE client, DWORD style, bool hasMenu, DWORD exStyle, int dpi);
// For a top-level window while it is made (WM_NCCREATE): its frame, caption
// and menu bar follow the scale as well where the program runs with the first
// per-monitor awareness (Windows 10 before 1703, which does not know the
// second, in which the system does this by itself).
void ScaleFrameWithDpi(HWND window);
