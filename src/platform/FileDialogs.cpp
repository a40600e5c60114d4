/*
 * Builds the options for an open or a save dialog, with the filter turned into the system's
 * null-separated list, and runs the system's dialog on them. While that call lasts, the system
 * calls PlaceDialog, which moves the dialog once it is laid out.
 */
#include "platform/FileDialogs.h"

#include <commdlg.h>

#include <vector>

#include "platform/Application.h"

std::wstring SystemFilter(std::wstring_view withBars) {
    std::wstring filter(withBars);
    for (wchar_t& c : filter)
        if (c == L'|') c = L'\0';
    // "A|*.b|" already ends in a null by now; "A|*.b" gets its missing one here, and an empty text
    // ends up as two nulls.
    if (filter.empty() || filter.back() != L'\0') filter.push_back(L'\0');
    filter.push_back(L'\0'); // the list's end
    return filter;
}

namespace {

// The hook is called only with OFN_ENABLEHOOK, and gets its WM_NOTIFY messages only with
// OFN_EXPLORER.
constexpr DWORD commonFlags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING | OFN_ENABLEHOOK;
constexpr std::wstring_view bitmapFilter = L"ビットマップ(*.bmp)|*.bmp|";

// Called from inside the system's dialog code, which no exception may cross: errors are shown here
// instead.
UINT_PTR CALLBACK PlaceDialog(HWND hook, UINT message, WPARAM, LPARAM lParam) noexcept {
    try {
        if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != CDN_INITDONE)
            return 0;
        // An Explorer-style hook gets a child window of the dialog; the dialog to move is its
        // parent.
        HWND dialog = GetParent(hook);
        // The owner from the dialog's settings, else the dialog's own owner.
        const OPENFILENAMEW* settings = reinterpret_cast<const OFNOTIFYW*>(lParam)->lpOFN;
        HWND owner = settings ? settings->hwndOwner : GetWindow(dialog, GW_OWNER);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTONEAREST),
                        &monitor);
        RECT frame;
        GetWindowRect(dialog, &frame);
        const RECT& work = monitor.rcWork;
        const int width = frame.right - frame.left, height = frame.bottom - frame.top;
        const int x = work.left + (work.right - work.left - width) / 2;
        // With a work area 1040 high from 0 and a dialog 440 high, y is 200. Adding the work
        // area's origin keeps this right on a second monitor.
        const int y = work.top + (work.bottom - work.top - height) / 3;
        SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } catch (...) {
        Application.ShowCurrentException();
    }
    return 0;
}

} // namespace

TFileDialogOptions OpenDialogOptions() {
    return {false, SystemFilter(bitmapFilter), L"", commonFlags};
}

TFileDialogOptions SaveDialogOptions() {
    return {true, SystemFilter(bitmapFilter), L"bmp", commonFlags | OFN_OVERWRITEPROMPT};
}

std::optional<std::wstring> RunFileDialog(HWND owner, const TFileDialogOptions& options) {
    // All nulls, so the dialog starts with no file name; it writes the chosen path here.
    std::vector<wchar_t> name(32768, L'\0'); // room for a long path
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = options.Filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrDefExt =
        options.DefaultExtension.empty() ? nullptr : options.DefaultExtension.c_str();
    dialog.Flags = options.Flags;
    dialog.lpfnHook = PlaceDialog;
    const BOOL chosen = options.Save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen) return std::nullopt;
    return std::wstring(name.data());
}
