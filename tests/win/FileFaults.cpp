#include "FileFaults.h"

#include <map>
#include <memory>

#include "base/win32/FileCalls.h"

namespace {

struct TInjection {
    std::vector<TFileFault> Faults;
    std::map<TFileStep, int> Calls;
    TFileCalls System;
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

HANDLE WINAPI Create(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                     DWORD disposition, DWORD flags, HANDLE model) {
    if (Fails(TFileStep::Create)) return INVALID_HANDLE_VALUE;
    return injection->System.CreateFile(name, access, share, security, disposition, flags, model);
}

BOOL WINAPI Write(HANDLE file, LPCVOID data, DWORD count, LPDWORD written, LPOVERLAPPED overlap) {
    if (Fails(TFileStep::Write)) return FALSE;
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
    if (const TFileFault* fault = Fails(TFileStep::Replace)) {
        if (fault->Effect == TReplaceEffect::OldFileGone)
            DeleteFileW(replaced);
        else if (fault->Error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
            MoveFileExW(replaced, backup, 0);
        SetLastError(fault->Error);
        return FALSE;
    }
    return injection->System.ReplaceFile(replaced, replacement, backup, flags, exclude, reserved);
}

BOOL WINAPI Move(LPCWSTR from, LPCWSTR to, DWORD flags) {
    return !Fails(TFileStep::Move) && injection->System.MoveFileEx(from, to, flags);
}

BOOL WINAPI Delete(LPCWSTR name) {
    return !Fails(TFileStep::Delete) && injection->System.DeleteFile(name);
}

} // namespace

TInjectedFileFaults::TInjectedFileFaults(std::vector<TFileFault> faults) {
    injection = std::make_unique<TInjection>(TInjection{std::move(faults), {}, FileCalls});
    FileCalls = {Create, Write, Flush, SetEnd, Replace, Move, Delete};
}

TInjectedFileFaults::~TInjectedFileFaults() {
    FileCalls = injection->System;
    injection.reset();
}

int TInjectedFileFaults::Calls(TFileStep step) const {
    return injection->Calls[step];
}
