// What a save decides, apart from what it does: which road it takes, what
// the system's answers mean, what it does next once it has looked at what
// each name holds, how long it waits for a holder, which files of earlier
// saves it removes or names, and which message ends it. Plain functions on
// values, so that the rules read as tables in their tests; the Windows side
// gathers the facts and carries out the steps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Errors.h"

// How a call failed, as far as the save's rules care.
enum class TFailure {
    None,
    Missing,     // no file, or no folder on the way
    Held,        // another program has the file open for a moment (a virus scanner,
                 // an indexer, a sync client): worth waiting for
    Denied,      // a refusal for want of rights, or a lasting one: never waited for
    Exists,      // the name is taken
    TooLong,     // the file system refuses a name that long
    Unsupported, // the system or the file system does not have the call
    Other,       // a full disk, a network fault, anything else
};

// The system's error code (0 where the call worked) as the rules tell them
// apart.
TFailure FailureOf(std::uint32_t code);

// What the target's name was found to be before the save.
enum class TTargetKind { Free, File, Directory, ReadOnly, Unseen };

// What the look at the target's name answered, and with which failure.
TTargetKind KindOf(TFailure look, bool directory, bool readOnly);

struct TTargetFacts {
    TTargetKind Kind = TTargetKind::Free;
    // How opening the target with the right to replace it ended (a File).
    TFailure Opened = TFailure::None;
    // A symbolic link, a junction or one of several hard links.
    bool IsLink = false;
};

// What tells a link: the file's number of names (0 where the system does
// not tell), its reparse tag (0 for none), and whether the opened file sits
// elsewhere than its name says.
struct TLinkFacts {
    std::uint32_t Names = 1;
    std::uint32_t ReparseTag = 0;
    bool LeadsElsewhere = false;
};
bool IsLink(const TLinkFacts& facts);

enum class TRoad {
    NewFile, // written beside the target, then renamed over it in one step
    InPlace, // written over the target, its old bytes kept in a copy first
    Refused, // not saved: "cannot create"
};

// The road before anything is made.
TRoad RoadFor(const TTargetFacts& facts);
// The road once the new file beside the target could not be made.
TRoad RoadWhenNoNewFile(const TTargetFacts& facts, TFailure made);

// Where a save stands. A file of the save's own is unfinished until its
// first bytes are written last (Writing), complete once they are (Complete),
// and the target's once the one rename has been tried (Placing).
enum class TPhase { Starting, Writing, Complete, Placing, Ended };

// The steps of a save, as it announces them (SaveSteps.h), so that a test
// can strike the calls of one step by its name.
enum class TSaveStep {
    Any,             // in a fault: whatever step the save is taking
    CheckTarget,     // what the target's name holds, and whether it may be replaced
    SettleLeftovers, // what earlier saves left beside the target
    MakeNewFile,     // the new file beside the target, with its mark
    WriteNewFile,    // the picture's bytes, but the first ones
    FinishNewFile,   // the first bytes, and the flush
    LookBeforeRename,
    CarryOver,  // the old file's attributes and permissions to the new one
    RenameOver, // the one rename of the new file over the target
    LookAfterRename,
    RemoveNewFile,
    OpenInPlace,  // the target, for writing
    KeepOldBytes, // the copy of its old bytes in the temporary folder
    WriteInPlace,
    FinishInPlace, // the flushes and the end of the file
    PutBack,       // the old bytes back into the target
    RemoveCopy,
};

// What a name was found to hold when it was looked at.
enum class THolds { Nothing, OldPicture, NewPicture, OtherFile, Folder, Unknown };

// What a look that could not open the name counts as: only a missing file
// or folder is nothing there.
THolds HoldsWhenUnopened(TFailure open);

// Whether a name beside the target counts as free for a file of the save's
// own: a name too long to look at is left to the creation, which then says
// so.
bool NameIsFree(TFailure look);

// Whether two open files are one, from their IDs (all zero where the system
// gives none) and, where an ID is missing, from their final paths.
using TFileId = std::array<std::uint8_t, 16>;
enum class TSameness { Same, Different, Unknown };
TSameness Sameness(const TFileId& one, const TFileId& other, TSameness paths);

// The step before the rename: it goes ahead only where the target's name
// still holds what the save checked (the old file, or nothing).
enum class TBeforeRename { Rename, NotSaved };
TBeforeRename BeforeRename(bool targetWasFree, THolds target);

// Carrying the old file's permissions over to the new one failed so: where
// the save lacks the right to write them (a share with "Change" rights), or
// the file system keeps none, it goes on without them.
bool GoesOnWithoutPermissions(TFailure carried);

// The rename over the target failed with failure; opening the target for
// delete, as the rename must, failed with openedForDelete. A refusal met
// where the save itself may delete the target is another program's open
// handle (a rename that keeps the replaced file's data for its holders is
// not on every system): it is waited for.
TFailure RenameFailure(TFailure failure, TFailure openedForDelete);

// After the rename (which said failed, or None) the names were looked at.
struct TAfterRename {
    TFailure Said = TFailure::None;
    THolds Target = THolds::Unknown;
    THolds NewFile = THolds::Unknown;
    bool TargetWasFree = false;
    // How often a rename to the free name has been refused as taken while
    // nothing was there.
    unsigned TakenButFree = 0;
};
enum class TAfter {
    Saved,        // the target holds the new picture
    RenameAgain,  // a free name said to be taken: the rename is tried again
    NotSaved,     // the target as it was (or another program's): the new file goes
    NotSavedHeld, // the same, after waiting for another program that kept it open
};
TAfter AfterRename(const TAfterRename& seen);
// How often a rename to a free name is tried again while it says taken and
// nothing is there.
constexpr unsigned takenButFreeTries = 3;

// The message when a file of the save's own stays where it could not be
// removed: an unfinished one, or the complete new picture.
TKept KeptWhenNewFileStays(TPhase phase);

// Names of the save's own files. A file made beside the target (or, for a
// save in place, in the temporary folder) is named after the target with a
// suffix ".~" and 16 hexadecimal digits: 8 of its own and 8 of a check
// computed from those and the target's full path. Only the save's own files
// carry a check that matches, so that a later save may tell them from any
// other program's.
constexpr std::size_t ownSuffixLength = 18;
std::uint32_t OwnCheck(std::u16string_view target, std::uint32_t serial);
// The suffix, ".~" and the 16 digits.
std::u16string OwnSuffix(std::u16string_view target, std::uint32_t serial);
// Whether suffix (the part of a name after the target's own, cut or not)
// is one that a save of target made.
bool IsOwnSuffix(std::u16string_view target, std::u16string_view suffix);

// A file of the save's own holds its first bytes back, and writes in their
// place the mark below, until every other byte is written: a file that
// still starts with it (or is shorter) is unfinished.
constexpr std::size_t heldBackBytes = 2;
constexpr std::array<std::uint8_t, heldBackBytes> unfinishedMark{0, 0};

// What an earlier save's file found beside the target comes to.
enum class TLeftover {
    LeftAlone, // held open by another save that is still running, or not ours
    Remove,    // unfinished: nothing of a picture a user needs
    Name,      // complete: it may hold the only copy of a picture
};
struct TLeftoverFacts {
    bool Own = false;                 // a suffix of the save's own
    TFailure Opened = TFailure::None; // opened alone, to read and delete
    std::uint64_t Size = 0;
    std::array<std::uint8_t, heldBackBytes> First{};
};
TLeftover LeftoverFate(const TLeftoverFacts& facts);

// The longest that one save waits for holders, all its waits together, in
// milliseconds: two seconds, a second more for each 32 MiB of the larger of
// the old file and the new one (a scanner reads whichever it meets), at most
// half a minute.
constexpr unsigned heldFileShortestWait = 2000, heldFileLongestWait = 30000;
unsigned HeldFileWait(std::uint64_t oldBytes, std::uint64_t newBytes);

// The time one save has for waiting, as a clock measures it: a wait runs
// from the first refusal of a holder to the answer that ends it, the held
// calls included, and all the waits of one save together stay within the
// bound.
class TWaitBudget {
public:
    // A holder refused a call at now (milliseconds), the attempt-th (from 0)
    // of this wait; the call took lastCall. The pause before trying again,
    // 0 when the save's time for waiting would be spent before that try
    // ended.
    unsigned NextPause(unsigned attempt, std::uint64_t now, std::uint64_t lastCall, unsigned bound);
    // The wait that began at the first refusal ended at now.
    void Ended(std::uint64_t now);
    // Milliseconds spent waiting by the waits that ended.
    std::uint64_t Spent() const { return FSpent; }

private:
    std::uint64_t FSpent = 0, FStart = 0;
    bool FWaiting = false;
};

// Whether a step that failed so is tried again after a pause.
bool WorthWaitingFor(TFailure failure);

// Written in place: what the target holds once the old bytes were (or were
// not) all written back, flushed, the end set, the file found so long (0
// when unknown), and whether it reads back as the copy of the old bytes.
struct TRestoreFacts {
    bool CopiedBack = false, Flushed = false, EndSet = false;
    std::uint64_t SizeNow = 0, OldSize = 0;
    bool ReadsBackOld = false;
};
enum class TRestored {
    Whole,       // the old bytes, on disk: the copy goes
    NotOnDisk,   // it reads back as before, but a flush failed: the copy stays
    NotRestored, // the old bytes are not all there: the copy stays
};
TRestored Restored(const TRestoreFacts& facts);

// The steps that end a save in place, in order: the end is set only once
// the new bytes are on disk, since a file cut short before a flush that
// fails would need room again to take the old bytes back.
enum class TFinishStep { Flush, SetEnd };
constexpr std::array<TFinishStep, 3> inPlaceFinish{TFinishStep::Flush, TFinishStep::SetEnd,
                                                   TFinishStep::Flush};
