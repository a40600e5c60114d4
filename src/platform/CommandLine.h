// The program's command line as Windows splits it, and paths made full.
#pragma once

#include <string>
#include <vector>

// The arguments of a command line by the system's rules (quotes, backslashes
// before quotes), the program's own name first.
std::vector<std::wstring> SplitCommandLine(const wchar_t* line);

// The file a name given from outside the program (an argument, a drop)
// names, made absolute against the current folder with every name in it
// kept as given (base/ExactPath.h); a name that is no path stays as it is,
// so that opening it names it as it was given.
std::wstring ExactFilePath(const std::wstring& name);
