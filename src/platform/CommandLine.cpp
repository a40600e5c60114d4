/*
 * Turns system calls that fill raw buffers into strings the caller owns.
 */
#include "platform/CommandLine.h"

#include <windows.h>

#include <shellapi.h>

#include "base/Errors.h"
#include "base/Owned.h"

namespace {

struct TLocalTraits { // LocalFree gives null when it succeeds
    static wchar_t** Invalid() { return nullptr; }
    static bool Free(wchar_t** memory) { return LocalFree(memory) == nullptr; }
};

} // namespace

std::vector<std::wstring> SplitCommandLine(const wchar_t* line) {
    int count = 0;
    // One block holds the pointers and the texts, so a single LocalFree, after the return value
    // has copied them, gives back everything.
    const TOwned<wchar_t**, TLocalTraits> arguments(CommandLineToArgvW(line, &count));
    if (!arguments) throw EOutOfMemory();
    return {arguments.get(), arguments.get() + count};
}

std::wstring FullPath(const std::wstring& path) {
    // Without a buffer the call counts the ending null, with one it does not: C:\a needs 5, then
    // gives 4.
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    // A length of needed or more means the path outgrew the buffer between the calls, as when the
    // current folder changed.
    if (length == 0 || length >= needed) return path;
    full.resize(length);
    return full;
}
