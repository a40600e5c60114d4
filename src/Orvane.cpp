// The program: the application with its title, the main window, which opens
// the file named on the command line or looks at the clipboard while it is
// made and is shown only then, and the message loop until the window closes.
#include <windows.h>

#include <memory>

#include "Main.h"
#include "platform/Application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    Application.Initialize(instance);
    Application.SetTitle(L"Orvane");
    std::unique_ptr<TOrvanePreviewWindow> window;
    try {
        window = std::make_unique<TOrvanePreviewWindow>();
    } catch (...) {
        Application.ShowCurrentException();
        return 1;
    }
    // An error here is shown; the window opens all the same.
    window->StartUp(GetCommandLineW());
    return Application.Run();
}
