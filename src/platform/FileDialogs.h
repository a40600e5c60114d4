// The system's open and save dialogs, Explorer style, placed by a hook:
// centred horizontally on the monitor of the owner, top at a third of the
// free height.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

struct TFileDialogOptions {
    bool Save = false;
    std::wstring Filter;           // in the system's form: pairs ending in \0, then \0
    std::wstring DefaultExtension; // empty: none
    DWORD Flags = 0;
};

// "Description|Pattern|" in the system's form; the final "|" only ends the list.
std::wstring SystemFilter(std::wstring_view withBars);

TFileDialogOptions OpenDialogOptions();
TFileDialogOptions SaveDialogOptions();

// The full path chosen, or nothing when the user cancels or the dialog fails.
std::optional<std::wstring> RunFileDialog(HWND owner, const TFileDialogOptions& options);
