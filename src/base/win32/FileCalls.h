// The Win32 calls that saving a file makes, gathered in one table so that a
// test can make any one of them answer the way the system documents: fail,
// succeed and do nothing, or find the files changed by another program. The
// program itself never changes the table: it holds the system's functions.
// The save's waits pause through Sleep and are measured by GetTickCount64
// here, so that a test's clock can take them (the window gives the pause
// its own, which answers meanwhile; see HeldFileRetry.h).
#pragma once

#include <windows.h>

#include <aclapi.h>

struct TFileCalls {
    decltype(&::CreateFileW) CreateFile = ::CreateFileW;
    decltype(&::ReadFile) ReadFile = ::ReadFile;
    decltype(&::WriteFile) WriteFile = ::WriteFile;
    decltype(&::SetFilePointerEx) SetFilePointerEx = ::SetFilePointerEx;
    decltype(&::GetFileSizeEx) GetFileSizeEx = ::GetFileSizeEx;
    decltype(&::FlushFileBuffers) FlushFileBuffers = ::FlushFileBuffers;
    decltype(&::SetEndOfFile) SetEndOfFile = ::SetEndOfFile;
    decltype(&::DeleteFileW) DeleteFile = ::DeleteFileW;
    decltype(&::GetFileAttributesExW) GetFileAttributesEx = ::GetFileAttributesExW;
    decltype(&::GetFileInformationByHandle) GetFileInformationByHandle =
        ::GetFileInformationByHandle;
    decltype(&::GetFileInformationByHandleEx) GetFileInformationByHandleEx =
        ::GetFileInformationByHandleEx;
    decltype(&::SetFileInformationByHandle) SetFileInformationByHandle =
        ::SetFileInformationByHandle;
    decltype(&::GetFinalPathNameByHandleW) GetFinalPathNameByHandle = ::GetFinalPathNameByHandleW;
    decltype(&::GetLongPathNameW) GetLongPathName = ::GetLongPathNameW;
    decltype(&::FindFirstFileW) FindFirstFile = ::FindFirstFileW;
    decltype(&::FindNextFileW) FindNextFile = ::FindNextFileW;
    decltype(&::GetSecurityInfo) GetSecurityInfo = ::GetSecurityInfo;
    decltype(&::SetSecurityInfo) SetSecurityInfo = ::SetSecurityInfo;
    decltype(&::Sleep) Sleep = ::Sleep;
    decltype(&::GetTickCount64) GetTickCount64 = ::GetTickCount64;
};

extern TFileCalls FileCalls;

// The code of the call just made, taken at once, before anything else can
// change it: 0 where the call worked.
inline DWORD CodeOf(bool worked) {
    return worked ? ERROR_SUCCESS : GetLastError();
}
