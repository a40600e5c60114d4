/*
 * Ties an object to a native window. CreateHandle passes the object as the creation parameter,
 * WindowProc stores it in the window's user data, and later messages reach the virtual
 * HandleMessage through it. FHandle is written by WindowProc alone, so it follows the window's
 * life even when a parent destroys it. The class name must be registered before CreateHandle uses
 * it.
 */
#include "platform/Window.h"

#include "base/Errors.h"
#include "platform/Application.h"

TWindow::~TWindow() {
    DestroyHandle();
}

void TWindow::DestroyHandle() {
    // FHandle is null again once WM_NCDESTROY has come, so a second call does nothing.
    if (FHandle) DestroyWindow(FHandle);
}

const wchar_t* TWindow::RegisterWindowClass(const wchar_t* name, UINT style) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(Application.Instance(), name, &existing)) return name;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = Application.Instance();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    if (!RegisterClassExW(&windowClass)) throw EOutOfResources();
    return name;
}

void TWindow::CreateHandle(const wchar_t* className, const wchar_t* caption, DWORD style,
                           DWORD exStyle, int x, int y, int width, int height, HWND parent,
                           HMENU menu) {
    if (!CreateWindowExW(exStyle, className, caption, style, x, y, width, height, parent, menu,
                         Application.Instance(), this))
        throw EOutOfResources();
}

LRESULT TWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(FHandle, message, wParam, lParam);
}

LRESULT CALLBACK TWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<TWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set before CreateWindowExW returns, so that handlers running during creation can already
        // use FHandle.
        self->FHandle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no object is
    // linked yet.
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    // The object is unlinked before the default handling, so HandleMessage never receives this
    // message.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->FHandle = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        Application.ShowCurrentException();
        return 0;
    }
}
