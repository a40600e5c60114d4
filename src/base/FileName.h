// A file's name as the system's file calls take it.
#pragma once

#include <string>

// UTF-16 on Windows, the name's bytes elsewhere: std::filesystem::path's own
// string type, to which a path converts, but not the path itself. In a
// MinGW-w64 program one path object links in every locale and character
// conversion of libstdc++ (some 550 KB of orvane.exe), none of which a name
// handed from a file dialog to CreateFileW needs.
#ifdef _WIN32
using TFileName = std::wstring;
#else
using TFileName = std::string;
#endif
