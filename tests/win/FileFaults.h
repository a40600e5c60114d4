// Makes the file calls that saving makes answer as the system documents it:
// a chosen call fails with a chosen error code (or reports success), after
// so many calls that work, once or several times in a row, and may first do
// to the files what the call's documentation (or another program
// meanwhile) does. The save's pauses go to a clock of the test's own, which
// the pauses move on, and every call that a holder refuses too, by as long
// as such a call takes (on a slow share, half a second).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "save/SaveRules.h"

enum class TFileStep {
    Create, // CreateFileW making a new file (CREATE_NEW)
    Open,   // CreateFileW opening a file for its data or to delete it
    Look,   // CreateFileW opening a file or folder for its attributes (or permissions) only
    Read,   // ReadFile
    Write,
    Flush,
    SetEnd,
    Delete,      // DeleteFileW
    Attributes,  // GetFileAttributesExW; error 0: it answers that a file is there
    Identity,    // GetFileInformationByHandle, the FileIdInfo query, GetFinalPathNameByHandleW
    Rename,      // SetFileInformationByHandle with FileRenameInfo (FileRenameInfoEx is
                 // refused as invalid, as where the system has no POSIX-style rename)
    Dispose,     // SetFileInformationByHandle with FileDispositionInfo
    Permissions, // SetSecurityInfo
};

// What the failing call has already done to the files.
enum class TFaultEffect {
    AsDocumented,  // nothing
    OutOfMemory,   // WriteFile: memory runs out in the writer instead (std::bad_alloc)
    NoRoom,        // WriteFile: the disk is full: a write that makes the file longer fails,
                   // one over bytes it has works
    DoesNothing,   // the call reports success and does nothing (Error is not used)
    NameTaken,     // a rename: another program made a file at the target's name
    FolderTaken,   // a rename: another program made a folder at the target's name
    TargetSwapped, // a rename: just before it, another program moved the target away and
                   // put a folder at its name; then the call goes ahead
};

// What that other program's file holds.
inline const std::string strangersBytes = "another program's file";

// A fault strikes calls of one kind (Step) that the save makes while it
// takes one of its steps (During), counted from that step's beginning; or,
// During Any, counted from the start of the save.
struct TFileFault {
    TFileStep Step;
    DWORD Error;
    int Times = 1; // calls in a row that fail; -1: every call from then on
    int After = 0; // calls of the kind that work first
    TFaultEffect Effect = TFaultEffect::AsDocumented;
    TSaveStep During = TSaveStep::Any;
};

// The faults stay in force for the lifetime of the object.
class TInjectedFileFaults {
public:
    // reparseTag: what the reparse tag look-up answers for every file (with
    // the reparse-point attribute); 0 for the system's answer. longestName:
    // the most characters a name may have, as on a file system that refuses
    // longer ones with ERROR_FILENAME_EXCED_RANGE when a file is made or
    // named; 0 for the system's bound.
    // idsChangeOnRename: file IDs as FAT and exFAT give them, which change
    // whenever a file is renamed (two handles to one file still agree).
    // heldCallTakes: the milliseconds on the clock of each call that a
    // holder refuses.
    explicit TInjectedFileFaults(std::vector<TFileFault> faults, DWORD reparseTag = 0,
                                 std::size_t longestName = 0, bool idsChangeOnRename = false,
                                 unsigned heldCallTakes = 0);
    ~TInjectedFileFaults();
    TInjectedFileFaults(const TInjectedFileFaults&) = delete;
    TInjectedFileFaults& operator=(const TInjectedFileFaults&) = delete;
    // How often the step was called so far.
    int Calls(TFileStep step) const;
    // The milliseconds the save paused for, all its pauses together.
    unsigned Slept() const;
    // The clock's milliseconds since the faults came into force.
    unsigned Clock() const;
};
