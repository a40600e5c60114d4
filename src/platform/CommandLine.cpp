/*
 * Splits a command line with the system's own parser, and makes names absolute against the
 * process's current folder, read anew at each call.
 */
#include "platform/CommandLine.h"

#include <windows.h>

#include <shellapi.h>

#include "base/Errors.h"
#include "base/ExactPath.h"
#include "base/Owned.h"

namespace {

struct TLocalTraits { // LocalFree gives null when it succeeds
    static wchar_t** Invalid() { return nullptr; }
    static bool Free(wchar_t** memory) { return LocalFree(memory) == nullptr; }
};

} // namespace

std::vector<std::wstring> SplitCommandLine(const wchar_t* line) {
    int count = 0;
    const TOwned<wchar_t**, TLocalTraits> arguments(CommandLineToArgvW(line, &count));
    if (!arguments) throw EOutOfMemory();
    // The strings are copied here, before arguments frees the system's block.
    return {arguments.get(), arguments.get() + count};
}

namespace {

std::wstring CurrentFolder() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return {};
    std::wstring folder(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, folder.data());
    // The first call counts the ending null, the second does not: C:\Tmp gives needed 7, length 6.
    // A length of needed or more means the folder grew longer in between.
    if (length == 0 || length >= needed) return {};
    folder.resize(length);
    return folder;
}

} // namespace

std::wstring ExactFilePath(const std::wstring& name) {
    return ExactPath(name, CurrentFolder()).value_or(name);
}
