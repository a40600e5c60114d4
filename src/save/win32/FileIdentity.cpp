/*
 * Tells, through open handles, what file a name holds, and renames or deletes files by handle.
 * WhatNameHolds opens the name through HoldFile and compares the result with each held handle in
 * Sameness, which takes IDs from IdOf and turns to FinalPath when either ID is zero. Both renames
 * go through Rename, which sends the buffer that RenameInfo builds. No answer is cached here; what
 * lasts between calls is the posixUnsupported flag, which the caller owns.
 */
#include "save/win32/FileIdentity.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/win32/FileCalls.h"

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// FileRenameInfoEx's flags (the SDK defines them from Windows 10 1607 on).
constexpr DWORD replaceIfExists = 0x1, posixSemantics = 0x2;
constexpr auto fileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// All zeros where the system gives none.
TFileId IdOf(HANDLE file) {
    TFileId id{};
    FILE_ID_INFO wide{};
    BY_HANDLE_FILE_INFORMATION information{};
    if (FileCalls.GetFileInformationByHandleEx(file, FileIdInfo, &wide, sizeof wide)) {
        std::memcpy(id.data(), wide.FileId.Identifier, id.size());
    } else if (FileCalls.GetFileInformationByHandle(file, &information)) {
        // The low half goes first and the bytes after the eighth stay zero: index
        // 0x0000000200000001 becomes 01 00 00 00 02 00 00 00, then zeros.
        std::memcpy(id.data(), &information.nFileIndexLow, 4);
        std::memcpy(id.data() + 4, &information.nFileIndexHigh, 4);
    }
    return id;
}

bool IsZero(const TFileId& id) {
    return id == TFileId{};
}

std::vector<std::uint8_t> RenameInfo(const std::wstring& name, DWORD flags) {
    const std::size_t nameBytes = name.size() * sizeof(wchar_t);
    // The structure already has room for one character, which the terminator takes: a name of 10
    // characters adds 20 bytes, and 22 are copied below.
    std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->RootDirectory = nullptr;
    // The first member is FileRenameInfoEx's flags, or FileRenameInfo's
    // ReplaceIfExists in its low byte.
    std::memcpy(buffer.data(), &flags, sizeof flags);
    // Counted in bytes and without the terminator, so 20 for a name of 10 characters.
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->FileName, name.c_str(), nameBytes + sizeof(wchar_t));
    return buffer;
}

DWORD Rename(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, const std::wstring& name, DWORD flags) {
    std::vector<std::uint8_t> buffer = RenameInfo(name, flags);
    return CodeOf(FileCalls.SetFileInformationByHandle(file, kind, buffer.data(),
                                                       static_cast<DWORD>(buffer.size())));
}

} // namespace

std::wstring FinalPath(HANDLE file) {
    std::wstring path(32768, L'\0');
    const DWORD length =
        FileCalls.GetFinalPathNameByHandle(file, path.data(), static_cast<DWORD>(path.size()), 0);
    // A failure returns 0 and a buffer too short returns the size needed, which is not below
    // path.size(); both leave the path empty.
    path.resize(length < path.size() ? length : 0);
    return path;
}

TSameness Sameness(HANDLE one, HANDLE other) {
    const auto paths = [&] {
        const std::wstring onePath = FinalPath(one), otherPath = FinalPath(other);
        if (onePath.empty() || otherPath.empty()) return TSameness::Unknown;
        // Case is ignored, so A.BMP and a.bmp in one folder count as the same file.
        return CompareStringOrdinal(onePath.c_str(), static_cast<int>(onePath.size()),
                                    otherPath.c_str(), static_cast<int>(otherPath.size()),
                                    TRUE) == CSTR_EQUAL
                   ? TSameness::Same
                   : TSameness::Different;
    };
    const TFileId oneId = IdOf(one), otherId = IdOf(other);
    // One missing ID is enough to turn to the paths, since a zero ID says nothing about the other
    // file. With both present the paths are never fetched.
    const bool bothIds = !IsZero(oneId) && !IsZero(otherId);
    return ::Sameness(oneId, otherId, bothIds ? TSameness::Unknown : paths());
}

bool CanBeKnown(HANDLE file) {
    return !IsZero(IdOf(file)) || !FinalPath(file).empty();
}

TFileHandle HoldFile(const std::wstring& name, DWORD& code, DWORD access) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened, and WhatNameHolds could not
    // report one.
    TFileHandle file(FileCalls.CreateFile(name.c_str(), access, shareAll, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    code = CodeOf(file.valid());
    return file;
}

bool IsDeletePending(HANDLE file) {
    FILE_STANDARD_INFO standard{};
    // A query that fails counts as not pending.
    return FileCalls.GetFileInformationByHandleEx(file, FileStandardInfo, &standard,
                                                  sizeof standard) &&
           standard.DeletePending;
}

DWORD LinksOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    return FileCalls.GetFileInformationByHandle(file, &information) ? information.nNumberOfLinks
                                                                    : 0;
}

THolds WhatNameHolds(const std::wstring& name, HANDLE oldFile, HANDLE newFile) {
    DWORD code = 0;
    const TFileHandle there = HoldFile(name, code);
    if (!there.valid()) return HoldsWhenUnopened(FailureOf(code));
    FILE_BASIC_INFO basic{};
    if (!FileCalls.GetFileInformationByHandleEx(there.get(), FileBasicInfo, &basic, sizeof basic))
        return THolds::Unknown;
    // A folder is never taken for a picture.
    if (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) return THolds::Folder;
    // A match outweighs an earlier doubt: old Unknown and new Same gives NewPicture, while old
    // Unknown and new Different gives Unknown. OtherFile needs every held file to compare as
    // Different.
    bool unknown = false;
    for (const auto& [held, holds] :
         {std::pair{oldFile, THolds::OldPicture}, std::pair{newFile, THolds::NewPicture}}) {
        if (held == INVALID_HANDLE_VALUE) continue;
        const TSameness sameness = Sameness(held, there.get());
        if (sameness == TSameness::Same) return holds;
        unknown = unknown || sameness == TSameness::Unknown;
    }
    return unknown ? THolds::Unknown : THolds::OtherFile;
}

DWORD RenameToFreeName(HANDLE file, const std::wstring& name) {
    return Rename(file, FileRenameInfo, name, FALSE);
}

DWORD RenameOver(HANDLE file, const std::wstring& name, bool& posixUnsupported) {
    if (!posixUnsupported) {
        const DWORD code = Rename(file, fileRenameInfoEx, name, replaceIfExists | posixSemantics);
        // Only Unsupported leads on to the plain rename; any other result, success included, goes
        // back as it is. The flag set next spares later calls the first attempt.
        if (FailureOf(code) != TFailure::Unsupported) return code;
        posixUnsupported = true;
    }
    return Rename(file, FileRenameInfo, name, TRUE);
}

// The name stays until the last handle to the file is closed, so any second handle the caller
// holds must be closed too.
DWORD DeleteWhenClosed(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return CodeOf(FileCalls.SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                                       sizeof disposition));
}
