/*
 * Tells whether two open handles, or a name and a held handle, lead to the same file, and renames
 * or deletes a file through its handle. WhatNameHolds opens the name with HoldFile and passes the
 * result to Sameness, which compares the IDs from IdOf and falls back on FinalPath. No answer is
 * stored between calls, so each describes the moment of asking. A system call that fails shows up
 * as a code, an empty or zero value, or Unknown, not as an exception.
 */
#include "base/win32/FileIdentity.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/win32/CallFailure.h"
#include "base/win32/FileCalls.h"

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

using TFileId = std::array<std::uint8_t, 16>;

// All zeros where the system gives none.
TFileId IdOf(HANDLE file) {
    TFileId id{};
    FILE_ID_INFO wide{};
    BY_HANDLE_FILE_INFORMATION information{};
    if (FileCalls.GetFileInformationByHandleEx(file, FileIdInfo, &wide, sizeof wide)) {
        std::memcpy(id.data(), wide.FileId.Identifier, id.size());
    } else if (FileCalls.GetFileInformationByHandle(file, &information)) {
        // The 64-bit index fills the first eight bytes, low half first; the rest stay zero.
        std::memcpy(id.data(), &information.nFileIndexLow, 4);
        std::memcpy(id.data() + 4, &information.nFileIndexHigh, 4);
    }
    return id;
}

bool IsZero(const TFileId& id) {
    return std::all_of(id.begin(), id.end(), [](std::uint8_t byte) { return byte == 0; });
}

} // namespace

std::wstring FinalPath(HANDLE file) {
    std::wstring path(32768, L'\0');
    const DWORD length =
        FileCalls.GetFinalPathNameByHandle(file, path.data(), static_cast<DWORD>(path.size()), 0);
    // On success the length leaves out the closing null. For a buffer too small it is the size
    // needed, so 32768 or more counts as failure, just as 0 does.
    path.resize(length < path.size() ? length : 0);
    return path;
}

TSameness Sameness(HANDLE one, HANDLE other) {
    const TFileId oneId = IdOf(one), otherId = IdOf(other);
    // One ID alone settles nothing: if either is zero, both files are compared by path.
    if (!IsZero(oneId) && !IsZero(otherId))
        return oneId == otherId ? TSameness::Same : TSameness::Different;
    const std::wstring onePath = FinalPath(one), otherPath = FinalPath(other);
    if (onePath.empty() || otherPath.empty()) return TSameness::Unknown;
    // TRUE ignores case, so paths that differ only in case count as the same file.
    return CompareStringOrdinal(onePath.c_str(), static_cast<int>(onePath.size()),
                                otherPath.c_str(), static_cast<int>(otherPath.size()),
                                TRUE) == CSTR_EQUAL
               ? TSameness::Same
               : TSameness::Different;
}

bool CanBeKnown(HANDLE file) {
    return !IsZero(IdOf(file)) || !FinalPath(file).empty();
}

TFileHandle HoldFile(const std::wstring& name, DWORD& code) {
    // Without the backup flag a folder would not open, and WhatNameHolds could not report one.
    TFileHandle file(FileCalls.CreateFile(name.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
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
    if (!there.valid())
        return FailureOf(code) == TFailure::Missing ? THolds::Nothing : THolds::Unknown;
    FILE_BASIC_INFO basic{};
    if (!FileCalls.GetFileInformationByHandleEx(there.get(), FileBasicInfo, &basic, sizeof basic))
        return THolds::Unknown;
    // A folder is never taken for a picture.
    if (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) return THolds::Folder;
    bool unknown = false;
    // An Unknown does not end the loop, as the other file may still match: old Unknown and new
    // Same gives NewPicture, old Unknown and new Different gives Unknown.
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
    const std::size_t nameBytes = name.size() * sizeof(wchar_t);
    // The structure's own size already includes one character of FileName, which leaves room for
    // the closing null. A name of 10 characters has a FileNameLength of 20, while 22 bytes are
    // copied.
    std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->FileName, name.c_str(), nameBytes + sizeof(wchar_t));
    return CodeOf(FileCalls.SetFileInformationByHandle(file, FileRenameInfo, rename,
                                                       static_cast<DWORD>(buffer.size())));
}

DWORD DeleteWhenClosed(HANDLE file) {
    // Success means the mark was set, not that the name is free: another open handle can still
    // keep the file.
    FILE_DISPOSITION_INFO disposition{TRUE};
    return CodeOf(FileCalls.SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                                       sizeof disposition));
}
