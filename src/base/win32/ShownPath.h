// Paths as the user's messages show them, in UTF-8. A name may hold what
// UTF-16 cannot pair up (NTFS takes any 16-bit units): that shows as U+FFFD,
// so that building a message never fails.
#pragma once

#include <string>

// The text as it stands, unpaired surrogates shown as U+FFFD.
std::string ShownText(const std::wstring& text);

// A path the Win32 calls took, without the "\\?\" of the long form.
std::string ShownPath(const std::wstring& systemPath);
