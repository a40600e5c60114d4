#include "base/win32/SiblingFiles.h"

#include <cwchar>

#include "base/win32/CallFailure.h"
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

// A name too long to look at is left to the creation, which then says so.
bool NameIsFree(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    const DWORD code =
        CodeOf(FileCalls.GetFileAttributesEx(path.c_str(), GetFileExInfoStandard, &data));
    const TFailure failure = FailureOf(code);
    return code != ERROR_SUCCESS && (failure == TFailure::Missing || failure == TFailure::TooLong);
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

DWORD CreateSibling(const std::wstring& target, DWORD access, TNewFile& made,
                    const std::function<void(const std::wstring&)>& named) {
    made.Longest = 255;
    for (int attempt = 0; attempt < namesTried; ++attempt) {
        std::wstring name = SiblingName(target, made.Longest);
        if (name.empty()) break;
        named(name);
        made.Name = std::move(name);
        made.File.reset(FileCalls.CreateFile(made.Name.c_str(), access, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD code = CodeOf(made.File.valid());
        if (code == ERROR_SUCCESS) return code;
        const TFailure failure = FailureOf(code);
        const bool cut = failure == TFailure::TooLong && made.Longest > shortName;
        if (failure != TFailure::Exists && !cut) return code;
        if (cut) made.Longest = shortName;
    }
    made.Name.clear();
    return ERROR_FILE_EXISTS;
}

bool DeleteWhenFree(const std::wstring& path, TWaitBudget& budget, std::uint64_t fileBytes) {
    RetryWhileHeld([&] { return CodeOf(FileCalls.DeleteFile(path.c_str())); }, budget, fileBytes);
    // A delete may report success and leave the file (Wine in a folder that
    // takes no deletes, a filter driver): only the look counts.
    return WhatNameHolds(path, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE) == THolds::Nothing;
}

bool RemoveMadeFile(TFileHandle& file, const std::wstring& path, TWaitBudget& budget,
                    std::uint64_t fileBytes) {
    if (file.valid()) DeleteWhenClosed(file.get());
    file.close();
    // A delete may report success and do nothing: only the look counts.
    if (WhatNameHolds(path, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE) == THolds::Nothing)
        return true;
    return DeleteWhenFree(path, budget, fileBytes);
}
