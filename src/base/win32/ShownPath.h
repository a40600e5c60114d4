// Paths as the user's messages show them, in UTF-8 (Narrow). A name may hold
// what UTF-16 cannot pair up (NTFS takes any 16-bit units): the system shows
// that as U+FFFD, so building a message never fails.
#pragma once

#include <string>

// A path the Win32 calls took, without the "\\?\" of the long form.
std::string ShownPath(const std::wstring& systemPath);
