// Which file a name holds, told by the file's identity: the volume's serial
// number and the file's index. A rename keeps it, and ReplaceFileW gives the
// replaced name the replacement file's. Whether a name exists says nothing
// of whose file it is; the identity does.
#pragma once

#include <windows.h>

#include <string>

struct TFileId {
    DWORD Volume = 0, IndexHigh = 0, IndexLow = 0;
    bool operator==(const TFileId&) const = default;
};

// What a name holds, as far as the system lets it be seen.
struct TNameHolds {
    enum TKind { Nothing, File, Unknown } Kind = Unknown;
    TFileId Id;
    bool Is(const TFileId& id) const { return Kind == File && Id == id; }
    // Unless it is known to be gone or to be another file.
    bool MayBe(const TFileId& id) const { return Kind == Unknown || Is(id); }
};

// The identity and the number of names of an open file; false when the
// system does not tell them.
bool IdentityOf(HANDLE file, TFileId& id, DWORD* links = nullptr);

// Only a missing file or folder counts as nothing there; any other failure
// to look is Unknown.
TNameHolds WhatNameHolds(const std::wstring& name);

// Renames an open file (opened with DELETE access) to a name that is free;
// a file that took the name meanwhile is never replaced.
bool RenameToFreeName(HANDLE file, const std::wstring& name);

// Marks an open file (opened with DELETE access) to go when it is closed.
bool DeleteWhenClosed(HANDLE file);
