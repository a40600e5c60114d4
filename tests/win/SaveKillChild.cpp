// A save that is ended, as Windows' "end task" or a crash ends a program,
// at its n-th file call: the process is terminated there, with nothing of
// it run afterwards. Arguments: the target, n (-1: never), "new" or
// "in-place" (the target's folder then takes no new files), the picture's
// width. Exits 0 once saved, 1 when the save raised an error.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "TestPicture.h"
#include "base/win32/FileCalls.h"
#include "image/BmpFileIo.h"

namespace {

TFileCalls System;
long countdown = -1;
bool noNewFiles = false;
std::wstring folder;

void Tick() {
    if (countdown-- == 0) TerminateProcess(GetCurrentProcess(), 99);
}

template <typename F, F TFileCalls::*Member> struct TCounted;
template <typename R, typename... A, R (WINAPI* TFileCalls::*Member)(A...)>
struct TCounted<R(WINAPI*)(A...), Member> {
    static R WINAPI Call(A... arguments) {
        Tick();
        return (System.*Member)(arguments...);
    }
};

#define COUNT(name) FileCalls.name = TCounted<decltype(TFileCalls::name), &TFileCalls::name>::Call

HANDLE WINAPI Create(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                     DWORD disposition, DWORD flags, HANDLE model) {
    Tick();
    if (noNewFiles && disposition == CREATE_NEW &&
        std::wstring(name).find(folder) != std::wstring::npos) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return System.CreateFile(name, access, share, security, disposition, flags, model);
}

} // namespace

int wmain(int count, wchar_t** arguments) {
    if (count != 5) return 2;
    const std::wstring target = arguments[1];
    countdown = std::wcstol(arguments[2], nullptr, 10);
    noNewFiles = std::wstring(arguments[3]) == L"in-place";
    folder = target.substr(0, target.find_last_of(L"\\/") + 1);
    const int width = static_cast<int>(std::wcstol(arguments[4], nullptr, 10));
    const TBitmap picture = TTestPicture(width, 7).Numbered();
    System = FileCalls;
    FileCalls.CreateFile = Create;
    COUNT(ReadFile);
    COUNT(WriteFile);
    COUNT(SetFilePointerEx);
    COUNT(GetFileSizeEx);
    COUNT(FlushFileBuffers);
    COUNT(SetEndOfFile);
    COUNT(DeleteFile);
    COUNT(GetFileAttributesEx);
    COUNT(GetFileInformationByHandle);
    COUNT(GetFileInformationByHandleEx);
    COUNT(SetFileInformationByHandle);
    COUNT(GetFinalPathNameByHandle);
    COUNT(GetLongPathName);
    COUNT(FindFirstFile);
    COUNT(FindNextFile);
    COUNT(GetSecurityInfo);
    COUNT(SetSecurityInfo);
    COUNT(Sleep);
    try {
        SaveBitmapFile(picture, target);
    } catch (...) {
        return 1;
    }
    return 0;
}
