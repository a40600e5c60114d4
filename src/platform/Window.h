// A window of our own class. The object is found from the handle through the
// window's user data, set at WM_NCCREATE and cleared at WM_NCDESTROY. The
// window procedure is the boundary no exception crosses: an error in a
// handler goes to the default error display and the message counts as handled.
#pragma once

#include <windows.h>

class TWindow {
public:
    TWindow() = default;
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    HWND Handle() const { return FHandle; }

protected:
    // Registers the class once (button-face background, arrow cursor).
    static const wchar_t* RegisterWindowClass(const wchar_t* name, UINT style = 0);
    void CreateHandle(const wchar_t* className, const wchar_t* caption, DWORD style, DWORD exStyle,
                      int x, int y, int width, int height, HWND parent, HMENU menu);
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Destroys the window now. A class whose handlers the last messages
    // need (WM_DESTROY) calls this in its own
    // destructor, while the whole object is still there.
    void DestroyHandle();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam,
                                       LPARAM lParam) noexcept;
    HWND FHandle = nullptr;
};
