#include "FileFaults.h"

#include <map>
#include <memory>
#include <new>
#include <string_view>

#include "base/win32/FileCalls.h"

namespace {

struct TInjection {
    std::vector<TFileFault> Faults;
    DWORD ReparseTag;
    std::size_t LongestName;
    TFileCalls System;
    std::map<TFileStep, int> Calls;
    std::vector<DWORD> ReplaceFlags;
};
std::unique_ptr<TInjection> injection;

// The fault that this call of the step meets, if any; sets the error code.
const TFileFault* Fails(TFileStep step) {
    const int call = injection->Calls[step]++;
    for (const TFileFault& fault : injection->Faults)
        if (fault.Step == step && call >= fault.After &&
            (fault.Times < 0 || call < fault.After + fault.Times)) {
            SetLastError(fault.Error);
            return &fault;
        }
    return nullptr;
}

// Whether the file system refuses the name (sets the error code).
bool TooLong(LPCWSTR path) {
    const std::wstring_view name =
        std::wstring_view(path).substr(std::wstring_view(path).find_last_of(L"\\/") + 1);
    if (injection->LongestName == 0 || name.size() <= injection->LongestName) return false;
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return true;
}

void MakeStrangersFile(LPCWSTR name) {
    const HANDLE file =
        CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, strangersBytes.data(), static_cast<DWORD>(strangersBytes.size()), &written,
              nullptr);
    CloseHandle(file);
}

HANDLE WINAPI Create(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                     DWORD disposition, DWORD flags, HANDLE model) {
    if ((disposition == CREATE_NEW && TooLong(name)) ||
        Fails(disposition == CREATE_NEW ? TFileStep::Create : TFileStep::Open))
        return INVALID_HANDLE_VALUE;
    return injection->System.CreateFile(name, access, share, security, disposition, flags, model);
}

BOOL WINAPI Write(HANDLE file, LPCVOID data, DWORD count, LPDWORD written, LPOVERLAPPED overlap) {
    if (const TFileFault* fault = Fails(TFileStep::Write)) {
        if (fault->Effect == TFaultEffect::OutOfMemory) throw std::bad_alloc();
        return FALSE;
    }
    return injection->System.WriteFile(file, data, count, written, overlap);
}

BOOL WINAPI Flush(HANDLE file) {
    return !Fails(TFileStep::Flush) && injection->System.FlushFileBuffers(file);
}

BOOL WINAPI SetEnd(HANDLE file) {
    return !Fails(TFileStep::SetEnd) && injection->System.SetEndOfFile(file);
}

BOOL WINAPI Replace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                    LPVOID exclude, LPVOID reserved) {
    injection->ReplaceFlags.push_back(flags);
    if (TooLong(backup)) return FALSE;
    if (const TFileFault* fault = Fails(TFileStep::Replace)) {
        switch (fault->Effect) {
        case TFaultEffect::OldFileGone:
            DeleteFileW(replaced);
            break;
        case TFaultEffect::NewFileGone:
            DeleteFileW(replacement);
            if (fault->Error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
                MoveFileExW(replaced, backup, 0);
            break;
        case TFaultEffect::NameTaken:
            MoveFileExW(replaced, backup, 0);
            MakeStrangersFile(replaced);
            break;
        default:
            if (fault->Error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
                MoveFileExW(replaced, backup, 0);
            break;
        }
        SetLastError(fault->Error);
        return FALSE;
    }
    return injection->System.ReplaceFile(replaced, replacement, backup, flags, exclude, reserved);
}

BOOL WINAPI Move(LPCWSTR from, LPCWSTR to, DWORD flags) {
    return !TooLong(to) && !Fails(TFileStep::Move) && injection->System.MoveFileEx(from, to, flags);
}

BOOL WINAPI Delete(LPCWSTR name) {
    return !Fails(TFileStep::Delete) && injection->System.DeleteFile(name);
}

BOOL WINAPI Attributes(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID data) {
    if (const TFileFault* fault = Fails(TFileStep::Attributes)) {
        if (fault->Error != ERROR_SUCCESS) return FALSE;
        *static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(data) = {FILE_ATTRIBUTE_NORMAL, {}, {}, {}, 0, 0};
        return TRUE;
    }
    return injection->System.GetFileAttributesEx(name, level, data);
}

BOOL WINAPI Identity(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
    return !Fails(TFileStep::Identity) &&
           injection->System.GetFileInformationByHandle(file, information);
}

BOOL WINAPI QueryInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information,
                             DWORD size) {
    if (kind == FileAttributeTagInfo && injection->ReparseTag != 0) {
        auto* tag = static_cast<FILE_ATTRIBUTE_TAG_INFO*>(information);
        tag->FileAttributes = FILE_ATTRIBUTE_REPARSE_POINT;
        tag->ReparseTag = injection->ReparseTag;
        return TRUE;
    }
    return injection->System.GetFileInformationByHandleEx(file, kind, information, size);
}

BOOL WINAPI SetInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information,
                           DWORD size) {
    if (kind == FileRenameInfo) {
        if (TooLong(static_cast<FILE_RENAME_INFO*>(information)->FileName)) return FALSE;
        if (const TFileFault* fault = Fails(TFileStep::Rename)) {
            if (fault->Effect == TFaultEffect::NameTaken)
                MakeStrangersFile(static_cast<FILE_RENAME_INFO*>(information)->FileName);
            SetLastError(fault->Error);
            return FALSE;
        }
    }
    if (kind == FileDispositionInfo && Fails(TFileStep::Dispose)) return FALSE;
    return injection->System.SetFileInformationByHandle(file, kind, information, size);
}

} // namespace

TInjectedFileFaults::TInjectedFileFaults(std::vector<TFileFault> faults, DWORD reparseTag,
                                         std::size_t longestName) {
    injection = std::make_unique<TInjection>(
        TInjection{std::move(faults), reparseTag, longestName, FileCalls, {}, {}});
    FileCalls = {Create,           Write,          Flush,
                 SetEnd,           Replace,        Move,
                 Delete,           Attributes,     Identity,
                 QueryInformation, SetInformation, injection->System.GetLongPathName};
}

TInjectedFileFaults::~TInjectedFileFaults() {
    FileCalls = injection->System;
    injection.reset();
}

int TInjectedFileFaults::Calls(TFileStep step) const {
    return injection->Calls[step];
}

const std::vector<DWORD>& TInjectedFileFaults::ReplaceFlags() const {
    return injection->ReplaceFlags;
}
