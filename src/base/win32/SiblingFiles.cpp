#include "base/win32/SiblingFiles.h"

#include <cwchar>

#include "base/win32/FileCalls.h"
#include "base/win32/HeldFileRetry.h"

namespace {

constexpr std::size_t longestName = 255;
constexpr std::size_t suffixLength = 10; // ".~" and 8 hexadecimal digits

// Different in each process and for each call within one.
std::wstring UniqueSuffix() {
    static std::uint32_t serial = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
    serial = serial * 1664525u + 1013904223u;
    wchar_t text[suffixLength + 1];
    std::swprintf(text, suffixLength + 1, L".~%08x", static_cast<unsigned>(serial));
    return text;
}

// The name without its folder, cut so that the suffix fits; never between
// the two halves of a surrogate pair.
std::wstring CutName(std::wstring name) {
    if (name.size() + suffixLength <= longestName) return name;
    std::size_t keep = longestName - suffixLength;
    if (keep > 0 && name[keep - 1] >= 0xD800 && name[keep - 1] <= 0xDBFF) --keep;
    return name.substr(0, keep);
}

} // namespace

bool PathExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring SiblingName(const std::wstring& target) {
    const std::size_t slash = target.find_last_of(L"\\/");
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const std::wstring folder = target.substr(0, nameStart);
    const std::wstring name = CutName(target.substr(nameStart));
    std::wstring candidate;
    do candidate = folder + name + UniqueSuffix();
    while (PathExists(candidate));
    return candidate;
}

TFileHandle CreateSibling(const std::wstring& target, std::wstring& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = SiblingName(target);
        TFileHandle file(FileCalls.CreateFile(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = GetLastError();
        if (file.valid()) return file;
        // Someone took the name between the look and the creation.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            SetLastError(error);
            break;
        }
    }
    name.clear();
    return TFileHandle();
}

bool DeleteWhenFree(const std::wstring& path) {
    return RetryWhileHeld([&] { return FileCalls.DeleteFile(path.c_str()) != 0; }) ||
           !PathExists(path);
}
