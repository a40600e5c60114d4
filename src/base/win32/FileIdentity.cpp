#include "base/win32/FileIdentity.h"

#include <cstring>
#include <vector>

#include "base/win32/FileCalls.h"
#include "base/win32/FileHandle.h"

bool IdentityOf(HANDLE file, TFileId& id, DWORD* links) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!FileCalls.GetFileInformationByHandle(file, &information)) return false;
    id = {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
    if (links) *links = information.nNumberOfLinks;
    return true;
}

TNameHolds WhatNameHolds(const std::wstring& name) {
    constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const TFileHandle file(CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {missing ? TNameHolds::Nothing : TNameHolds::Unknown, {}};
    }
    TNameHolds holds{TNameHolds::File, {}};
    if (!IdentityOf(file.get(), holds.Id)) holds.Kind = TNameHolds::Unknown;
    return holds;
}

bool RenameToFreeName(HANDLE file, const std::wstring& name) {
    const std::size_t nameBytes = name.size() * sizeof(wchar_t);
    std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->FileName, name.c_str(), nameBytes + sizeof(wchar_t));
    return FileCalls.SetFileInformationByHandle(file, FileRenameInfo, rename,
                                                static_cast<DWORD>(buffer.size())) != 0;
}

bool DeleteWhenClosed(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return FileCalls.SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                                sizeof disposition) != 0;
}
