// Owners of the GDI and USER handles the program creates.
#pragma once

#include <windows.h>

#include "base/Owned.h"

// Handles that are null when empty, freed by the function given.
template <typename THandle, auto FreeFunction> struct TNullHandleTraits {
    static THandle Invalid() { return nullptr; }
    static bool Free(THandle handle) { return FreeFunction(handle) != 0; }
};

template <typename THandle>
using TOwnedGdiObject = TOwned<THandle, TNullHandleTraits<THandle, DeleteObject>>;
using TOwnedBitmap = TOwnedGdiObject<HBITMAP>;
using TOwnedPalette = TOwnedGdiObject<HPALETTE>;
using TOwnedFont = TOwnedGdiObject<HFONT>;
using TOwnedBrush = TOwnedGdiObject<HBRUSH>;
using TMemoryDc = TOwned<HDC, TNullHandleTraits<HDC, DeleteDC>>;
struct TGlobalTraits { // GlobalFree gives null when it succeeds
    static HGLOBAL Invalid() { return nullptr; }
    static bool Free(HGLOBAL memory) { return GlobalFree(memory) == nullptr; }
};
using TOwnedGlobal = TOwned<HGLOBAL, TGlobalTraits>;
using TOwnedMenu = TOwned<HMENU, TNullHandleTraits<HMENU, DestroyMenu>>;
using TOwnedAccelerators = TOwned<HACCEL, TNullHandleTraits<HACCEL, DestroyAcceleratorTable>>;
using TOwnedIcon = TOwned<HICON, TNullHandleTraits<HICON, DestroyIcon>>;

// Global memory's bytes, from GlobalLock to GlobalUnlock; none when it
// cannot be locked.
class TGlobalLock {
public:
    explicit TGlobalLock(HGLOBAL memory)
        : FMemory(memory), FBytes(memory ? GlobalLock(memory) : nullptr) {}
    ~TGlobalLock() {
        if (FBytes) GlobalUnlock(FMemory);
    }
    TGlobalLock(const TGlobalLock&) = delete;
    TGlobalLock& operator=(const TGlobalLock&) = delete;
    const void* get() const { return FBytes; }
    void* get() { return FBytes; }
    SIZE_T size() const { return FBytes ? GlobalSize(FMemory) : 0; }

private:
    HGLOBAL FMemory;
    void* FBytes;
};

// A window's device context, from GetDC to ReleaseDC.
class TWindowDc {
public:
    explicit TWindowDc(HWND window) : FWindow(window), FDc(GetDC(window)) {}
    ~TWindowDc() {
        if (FDc) ReleaseDC(FWindow, FDc);
    }
    TWindowDc(const TWindowDc&) = delete;
    TWindowDc& operator=(const TWindowDc&) = delete;
    HDC get() const { return FDc; }

private:
    HWND FWindow;
    HDC FDc;
};

// A window's painting, from BeginPaint to EndPaint (which an error in the
// painting must not skip).
class TPaintDc {
public:
    explicit TPaintDc(HWND window) : FWindow(window), FDc(BeginPaint(window, &FPaint)) {}
    ~TPaintDc() { EndPaint(FWindow, &FPaint); }
    TPaintDc(const TPaintDc&) = delete;
    TPaintDc& operator=(const TPaintDc&) = delete;
    HDC get() const { return FDc; }
    const RECT& Dirty() const { return FPaint.rcPaint; }

private:
    HWND FWindow;
    PAINTSTRUCT FPaint{};
    HDC FDc;
};

// An object selected into a device context until the end of the scope.
class TSelection {
public:
    TSelection(HDC dc, HGDIOBJ object) : FDc(dc), FOld(SelectObject(dc, object)) {}
    ~TSelection() { SelectObject(FDc, FOld); }
    TSelection(const TSelection&) = delete;
    TSelection& operator=(const TSelection&) = delete;

private:
    HDC FDc;
    HGDIOBJ FOld;
};

// A palette selected into a device context until the end of the scope;
// nothing when there is none.
class TPaletteSelection {
public:
    TPaletteSelection(HDC dc, HPALETTE palette)
        : FDc(dc), FOld(palette ? SelectPalette(dc, palette, FALSE) : nullptr) {}
    ~TPaletteSelection() {
        if (FOld) SelectPalette(FDc, FOld, FALSE);
    }
    TPaletteSelection(const TPaletteSelection&) = delete;
    TPaletteSelection& operator=(const TPaletteSelection&) = delete;

private:
    HDC FDc;
    HPALETTE FOld;
};
