#include "base/win32/SiblingFiles.h"

#include <cwchar>

#include "base/win32/FileCalls.h"
#include "base/win32/FileIdentity.h"
#include "base/win32/HeldFileRetry.h"

namespace {

constexpr std::size_t suffixLength = 10; // ".~" and 8 hexadecimal digits
// Names tried before the folder counts as taking none.
constexpr int namesTried = 64;
// What a name is cut to where the file system finds it too long.
constexpr std::size_t shortName = 40;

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
std::wstring CutName(std::wstring name, std::size_t longest) {
    if (name.size() + suffixLength <= longest) return name;
    std::size_t keep = longest - suffixLength;
    if (keep > 0 && name[keep - 1] >= 0xD800 && name[keep - 1] <= 0xDBFF) --keep;
    return name.substr(0, keep);
}

bool IsTooLong(DWORD error) {
    return error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_INVALID_NAME;
}

// A name too long to look at is left to the creation, which then says so.
bool NameIsFree(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (FileCalls.GetFileAttributesEx(path.c_str(), GetFileExInfoStandard, &data)) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || IsTooLong(error);
}

} // namespace

std::wstring SiblingName(const std::wstring& target, std::size_t longest) {
    const std::size_t slash = target.find_last_of(L"\\/");
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const std::wstring stem =
        target.substr(0, nameStart) + CutName(target.substr(nameStart), longest);
    for (int attempt = 0; attempt < namesTried; ++attempt) {
        std::wstring candidate = stem + UniqueSuffix();
        if (NameIsFree(candidate)) return candidate;
    }
    return {};
}

TNewFile CreateSibling(const std::wstring& target, DWORD access) {
    std::size_t longest = 255;
    for (int attempt = 0; attempt < namesTried; ++attempt) {
        TNewFile made{SiblingName(target, longest), TFileHandle(), longest};
        if (made.Name.empty()) break;
        made.File.reset(FileCalls.CreateFile(made.Name.c_str(), access, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = GetLastError();
        if (made.File.valid()) return made;
        const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        const bool cut = IsTooLong(error) && longest > shortName;
        if (!taken && !cut) {
            SetLastError(error);
            return {};
        }
        if (cut) longest = shortName;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return {};
}

bool DeleteWhenFree(const std::wstring& path, unsigned waitMilliseconds) {
    return RetryWhileHeld([&] { return FileCalls.DeleteFile(path.c_str()) != 0; },
                          waitMilliseconds) ||
           WhatNameHolds(path).Kind == TNameHolds::Nothing;
}
