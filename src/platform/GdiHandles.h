// Owning wrappers for the handles the program creates: one move-only type per
// kind, released on every path. release() hands a handle to the system (the
// clipboard, say) once the system has taken it.
#pragma once

#include <windows.h>

#include <utility>

template <typename THandle, typename TTraits> class TOwned {
public:
    TOwned() = default;
    explicit TOwned(THandle handle) : FHandle(handle) {}
    ~TOwned() { reset(); }
    TOwned(TOwned&& other) noexcept : FHandle(other.release()) {}
    TOwned& operator=(TOwned&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    TOwned(const TOwned&) = delete;
    TOwned& operator=(const TOwned&) = delete;

    THandle get() const { return FHandle; }
    explicit operator bool() const { return FHandle != nullptr; }
    THandle release() { return std::exchange(FHandle, nullptr); }
    void reset(THandle handle = nullptr) {
        if (FHandle) TTraits::Free(FHandle);
        FHandle = handle;
    }

private:
    THandle FHandle = nullptr;
};

struct TGdiObjectTraits {
    static void Free(HGDIOBJ object) { DeleteObject(object); }
};
struct TMemoryDcTraits {
    static void Free(HDC dc) { DeleteDC(dc); }
};
struct TGlobalTraits {
    static void Free(HGLOBAL memory) { GlobalFree(memory); }
};
struct TMenuTraits {
    static void Free(HMENU menu) { DestroyMenu(menu); }
};
struct TAcceleratorTraits {
    static void Free(HACCEL table) { DestroyAcceleratorTable(table); }
};

using TOwnedBitmap = TOwned<HBITMAP, TGdiObjectTraits>;
using TOwnedPalette = TOwned<HPALETTE, TGdiObjectTraits>;
using TOwnedFont = TOwned<HFONT, TGdiObjectTraits>;
using TOwnedBrush = TOwned<HBRUSH, TGdiObjectTraits>;
using TMemoryDc = TOwned<HDC, TMemoryDcTraits>;
using TOwnedGlobal = TOwned<HGLOBAL, TGlobalTraits>;
using TOwnedMenu = TOwned<HMENU, TMenuTraits>;
using TOwnedAccelerators = TOwned<HACCEL, TAcceleratorTraits>;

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
