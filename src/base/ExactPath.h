// A file named by a user outside the program (on the command line, by a
// drop) must be the file opened. Win32 rewrites names as it resolves them:
// it drops the dots and spaces a name ends in ("x.bmp." opens "x.bmp"), and
// turns a name such as "CON.bmp", "nul.bmp" or "COM1" into a device. The
// long form ("\\?\C:\...") is taken as it stands, so a name is resolved here
// into that form, with only the rules that keep its meaning.
#pragma once

#include <optional>
#include <string>

// The name made absolute in the long form: relative to folder (an absolute
// path; the current folder), "." and ".." taken as folders, '/' as '\',
// doubled separators as one; every name within it kept exactly as given.
// A name already in the long form or in the device form ("\\.\") stays as
// it is. Nothing when the name is empty or no path (a share without its
// name, a folder that is not absolute).
std::optional<std::wstring> ExactPath(const std::wstring& name, const std::wstring& folder);
