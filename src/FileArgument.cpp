/*
 * Picks the start-up file, checking the count before reading index 1.
 */
#include "FileArgument.h"

std::optional<std::wstring> FileArgument(const std::vector<std::wstring>& arguments) {
    if (arguments.size() < 2 || arguments[1].empty()) return std::nullopt;
    return arguments[1];
}
