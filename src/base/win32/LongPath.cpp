#include "base/win32/LongPath.h"

#include <windows.h>

#include <vector>

namespace {

// Names made beside a file (a temporary or backup name) add a few
// characters; the long form is used a little before MAX_PATH for them.
constexpr std::size_t longFormFrom = MAX_PATH - 20;

std::wstring FullPath(const std::wstring& path) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()),
                                              buffer.data(), nullptr);
        if (length == 0) return path; // the call that uses it reports the error
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(length);
    }
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

std::wstring SystemPath(const TFileName& given) {
    if (StartsWith(given, L"\\\\?\\")) return given;
    const std::wstring full = FullPath(given);
    if (full.size() < longFormFrom) return full;
    if (StartsWith(full, L"\\\\.\\")) return full; // a device
    if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
