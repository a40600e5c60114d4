// What a save decides, apart from what it does: which road it takes, what it
// does next once it has looked at what each name holds, how long it waits
// for a holder, and which message ends it. Plain functions on values, so
// that the rules read as tables in their tests; the Windows side gathers
// the facts and carries out the steps.
#pragma once

#include <cstdint>

#include "base/Errors.h"

// How a call failed, as far as the save's rules care.
enum class TFailure {
    None,
    Missing, // no file, or no folder on the way
    Held,    // another program has the file open for a moment (a virus scanner,
             // an indexer, a sync client): worth waiting for
    Denied,  // a refusal for want of rights, or a lasting one: never waited for
    Exists,  // the name is taken
    TooLong, // the file system refuses a name that long
    Other,   // a full disk, a network fault, anything else
};

// What the target's name was found to be before the save.
enum class TTargetKind { Free, File, Directory, ReadOnly, Unseen };

struct TTargetFacts {
    TTargetKind Kind = TTargetKind::Free;
    // How opening the target with the right to replace it ended (a File).
    TFailure Opened = TFailure::None;
    // A symbolic link, a junction or one of several hard links.
    bool IsLink = false;
};

enum class TRoad {
    NewFile, // written beside the target, then given its name
    InPlace, // written over the target, its old bytes kept in a copy first
    Refused, // not saved: "cannot create"
};

// The road before anything is made.
TRoad RoadFor(const TTargetFacts& facts);
// The road once the new file beside the target could not be made.
TRoad RoadWhenNoNewFile(const TTargetFacts& facts, TFailure made);

// What a name was found to hold when it was looked at.
enum class THolds { Nothing, OldPicture, NewPicture, OtherFile, Folder, Unknown };

// Where the names stand after a rename or replace, and what was tried.
struct TPlacing {
    THolds Target = THolds::Unknown, NewFile = THolds::Unknown, Backup = THolds::Nothing;
    // The rename or replace said it worked.
    bool SaidDone = false;
    bool NewMovedIn = false, OldMovedBack = false;
};

enum class TStep {
    Done,         // saved, nothing left
    RemoveBackup, // saved; the old picture goes from the backup name
    MoveNewIn,    // move the new file to the free target name
    MoveOldBack,  // move the old picture from the backup name back
    GiveUp,       // not saved, the target as it was: remove the new file
    Report,       // files are kept where the message says
};

struct TNext {
    TStep Step;
    TKept Kept = TKept::Both; // for Report: which message names what
    bool operator==(const TNext&) const = default;
};

TNext NextStep(const TPlacing& placing);
// After the backup was removed and its name looked at again.
TNext AfterBackupRemoved(THolds backup);
// After the new file was removed (giving up) and its name looked at again.
TNext AfterNewFileRemoved(THolds newFile);

// The longest that one save waits for holders, all its waits together, in
// milliseconds: two seconds, a second more for each 32 MiB of the larger of
// the two files (a scanner reads the whole of it), at most half a minute.
constexpr unsigned heldFileShortestWait = 2000, heldFileLongestWait = 30000;
unsigned HeldFileWait(std::uint64_t fileBytes);

// The time one save has for waiting, spent pause by pause.
class TWaitBudget {
public:
    // The pause before trying a held call again, its attempt-th (from 0);
    // 0 when the save's time for waiting is spent.
    unsigned NextPause(unsigned attempt, std::uint64_t fileBytes);
    unsigned Spent() const { return FSpent; }

private:
    unsigned FSpent = 0;
};

// Whether a step that failed so is tried again after a pause.
bool WorthWaitingFor(TFailure failure);

// Written in place: whether the target holds its old bytes again, after the
// old bytes were (or were not) all written back and flushed, the end was (or
// was not) set, and the file found to be so long (0 when unknown).
bool HoldsOldBytes(bool copiedBack, bool flushed, bool endSet, std::uint64_t sizeNow,
                   std::uint64_t oldSize);
