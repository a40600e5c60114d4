// Which file a name holds. The save holds each of its files open (for
// attributes only, sharing everything, so that no other program is kept
// from renaming or deleting them) and asks, at the moment it looks, whether
// the file at a name is one of those it holds: both are asked for their file
// ID then, never one taken earlier. On FAT and exFAT the ID comes from the
// position of the file's directory entry and changes when the file is
// renamed to a longer name; two handles to one file asked at the same time
// still agree. Where the file system gives no ID (0, as some network shares
// do) the final paths of the two handles are compared instead. Only the ID
// is compared, not the volume's serial number: every name looked at is in
// the target's folder, and Wine reports a serial of 0 for a handle whose
// file was renamed.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "base/win32/FileHandle.h"
#include "save/SaveRules.h"

// Whether two open handles are of one file: by their IDs where both have
// one (FILE_ID_INFO's 128 bits, which ReFS needs; the 64-bit index where the
// system answers only that), else by their final paths; Unknown where
// neither can be had.
TSameness Sameness(HANDLE one, HANDLE other);

// Whether the system tells anything by which the file can be known again.
bool CanBeKnown(HANDLE file);

// Opens a file or folder for its attributes only (and, where asked, its
// permissions), sharing everything; code gets the failure's.
TFileHandle HoldFile(const std::wstring& name, DWORD& code, DWORD access = FILE_READ_ATTRIBUTES);

// Whether a held file is on its way out: deleted by someone while we hold
// it, which keeps its name (or, under Wine, the file) until we let go.
bool IsDeletePending(HANDLE file);

// Where an open file is now, as the system names it; empty where it cannot
// tell.
std::wstring FinalPath(HANDLE file);

// The number of names of an open file; 0 when the system does not tell.
DWORD LinksOf(HANDLE file);

// What name holds: one of the two held files (either may be empty), another
// file, a folder, nothing, or, where it cannot be looked at, Unknown. Only
// a missing file or folder counts as nothing there.
THolds WhatNameHolds(const std::wstring& name, HANDLE oldFile, HANDLE newFile);

// Renames an open file (opened with DELETE access) to a name that is free;
// a file that took the name meanwhile is never replaced. Returns the code.
DWORD RenameToFreeName(HANDLE file, const std::wstring& name);

// Renames an open file (opened with DELETE access) over whatever the name
// holds, in one step: the name holds the old file or this one at every
// instant. Where the system has it, the rename is POSIX-style, which lets
// the old file's holders keep it open (those that share delete); where it
// has not (older systems, file systems without it, Wine: the call is
// refused as an invalid parameter), posixUnsupported is set and the plain
// rename is made, which a holder of the old file stops. Returns the code.
DWORD RenameOver(HANDLE file, const std::wstring& name, bool& posixUnsupported);

// Marks an open file (opened with DELETE access) to go when it is closed.
DWORD DeleteWhenClosed(HANDLE file);
