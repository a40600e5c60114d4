// The Win32 calls that saving a file makes, gathered in one table so that a
// test can make any one of them answer the way the system documents. The
// program itself never changes the table: it holds the system's functions.
#pragma once

#include <windows.h>

struct TFileCalls {
    decltype(&::CreateFileW) CreateFile = ::CreateFileW;
    decltype(&::WriteFile) WriteFile = ::WriteFile;
    decltype(&::FlushFileBuffers) FlushFileBuffers = ::FlushFileBuffers;
    decltype(&::SetEndOfFile) SetEndOfFile = ::SetEndOfFile;
    decltype(&::ReplaceFileW) ReplaceFile = ::ReplaceFileW;
    decltype(&::MoveFileExW) MoveFileEx = ::MoveFileExW;
    decltype(&::DeleteFileW) DeleteFile = ::DeleteFileW;
    decltype(&::GetFileAttributesExW) GetFileAttributesEx = ::GetFileAttributesExW;
    decltype(&::GetFileInformationByHandle) GetFileInformationByHandle =
        ::GetFileInformationByHandle;
    decltype(&::GetFileInformationByHandleEx) GetFileInformationByHandleEx =
        ::GetFileInformationByHandleEx;
    decltype(&::SetFileInformationByHandle) SetFileInformationByHandle =
        ::SetFileInformationByHandle;
    decltype(&::GetLongPathNameW) GetLongPathName = ::GetLongPathNameW;
};

extern TFileCalls FileCalls;
