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
    const TOwned<wchar_t**, TLocalTraits> arguments(CommandLineToArgvW(line, &count));
    if (!arguments) throw EOutOfMemory();
    return {arguments.get(), arguments.get() + count};
}

std::wstring FullPath(const std::wstring& path) {
    // The length needed can change between the calls if another thread
    // changes the current folder: ask again until the answer fits.
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return path;
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}
