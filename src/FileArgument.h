// The file the program is asked to open when it starts: "Open with" in
// Explorer, or a file dropped on the program, names it as the first
// argument. There are no options: every argument is a path.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The first argument after the program's own name; nothing without one or
// when it is empty. Further arguments (more files dropped at once) are ignored.
std::optional<std::wstring> FileArgument(const std::vector<std::wstring>& arguments);
