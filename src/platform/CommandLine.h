// The program's command line as Windows splits it, and paths made full.
#pragma once

#include <string>
#include <vector>

// The arguments of a command line by the system's rules (quotes, backslashes
// before quotes), the program's own name first.
std::vector<std::wstring> SplitCommandLine(const wchar_t* line);

// The path made absolute against the current folder, as the system
// resolves it now; a path the system cannot resolve stays as it is, so that
// opening it names it as it was given.
std::wstring FullPath(const std::wstring& path);
