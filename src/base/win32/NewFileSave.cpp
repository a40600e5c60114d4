#include "base/win32/NewFileSave.h"

#include <algorithm>

#include "base/Errors.h"
#include "base/win32/CallFailure.h"
#include "base/win32/FileCalls.h"
#include "base/win32/FileIdentity.h"
#include "base/win32/HeldFileRetry.h"
#include "base/win32/ShownPath.h"
#include "base/win32/WideText.h"

TNewFileSave::TNewFileSave(std::wstring target, std::wstring shownPath, TFileHandle old,
                           std::uint64_t oldBytes, TWaitBudget& budget)
    : FTarget(std::move(target)), FShownPath(std::move(shownPath)), FShown(Narrow(FShownPath)),
      FOld(std::move(old)), FBudget(budget), FOldBytes(oldBytes) {}

DWORD TNewFileSave::Start() {
    const DWORD code = CreateSibling(FTarget, GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES, FNew,
                                     [&](const std::wstring& name) {
                                         FMessages.Prepare(FShown, ShownPath(name), std::string());
                                     });
    if (code != ERROR_SUCCESS) return code;
    try {
        DWORD heldCode = 0;
        FNewHeld = HoldFile(FNew.Name, heldCode);
        if (!FNewHeld.valid() || !CanBeKnown(FNewHeld.get())) GiveUp();
        FBackup = SiblingName(FTarget, FNew.Longest);
        if (FBackup.empty()) GiveUp();
        FMessages.Prepare(FShown, ShownPath(FNew.Name), ShownPath(FBackup));
    } catch (const EPlatformError&) {
        throw;
    } catch (...) {
        SettleAfterFault();
        throw;
    }
    return ERROR_SUCCESS;
}

TNewFileSave::~TNewFileSave() {
    if (FEnded) return;
    try {
        RemoveNewFile();
    } catch (...) { // a destructor cannot say so
    }
}

std::uint64_t TNewFileSave::Bytes() const {
    // A holder such as a virus scanner reads whichever of the two files it meets.
    return std::max(FOldBytes, FWritten);
}

void TNewFileSave::Write(const void* data, std::size_t count) {
    if (!WriteAllOf(FNew.File.get(), data, count)) {
        Abandon();
        throw EWriteError();
    }
    FWritten += count;
}

void TNewFileSave::Commit() {
    if (FEnded) return;
    try {
        Place();
    } catch (...) {
        if (!FEnded) SettleAfterFault();
        throw;
    }
}

void TNewFileSave::Abandon() {
    if (FEnded) return;
    SettleAfterFault();
}

// Anything that stops the save short: before the names change the new file
// goes; after, the names are looked at and settled as after any step. Uses
// no memory it has not made already.
void TNewFileSave::SettleAfterFault() {
    if (FPlacing) return Settle(Look({}));
    FEnded = true;
    if (!RemoveNewFile()) FMessages.Raise(TKept::Unfinished);
}

void TNewFileSave::Place() {
    if (!FileCalls.FlushFileBuffers(FNew.File.get())) throw EWriteError();
    if (!FOld.valid()) {
        FPlacing = true;
        const DWORD code = RetryWhileHeld(
            [&] { return RenameToFreeName(FNew.File.get(), FTarget); }, FBudget, Bytes());
        if (code == ERROR_SUCCESS) {
            FNew.File.close();
            return Settle(Look({.SaidDone = true}));
        }
        if (FailureOf(code) != TFailure::Exists) return GiveUp();
        // Another program made the name meanwhile: a file there is replaced
        // as one that was there before would be, and kept at the backup
        // name, which the message gives; a folder is not.
        if (WhatNameHolds(FTarget, INVALID_HANDLE_VALUE, FNewHeld.get()) != THolds::OtherFile)
            return Settle(Look({}));
    }
    // ReplaceFileW opens the new file itself.
    if (!FNew.File.close()) throw EWriteError();
    FPlacing = true;
    const DWORD code = Replace();
    Settle(Look({.SaidDone = code == ERROR_SUCCESS}));
}

// Replacing keeps the target's attributes, permissions and creation time.
DWORD TNewFileSave::Replace() {
    const auto replace = [&](DWORD flags) {
        return CodeOf(FileCalls.ReplaceFile(FTarget.c_str(), FNew.Name.c_str(), FBackup.c_str(),
                                            flags, nullptr, nullptr));
    };
    return RetryWhileHeld(
        [&] {
            const DWORD code = replace(0);
            if (FailureOf(code) != TFailure::Denied) return code;
            // Without the right to write the target's permissions (a share
            // with "Change" rights) the replace is refused for their merge
            // alone: then it goes ahead without them.
            const TPlacing names = Look({});
            const bool asBefore = names.Target != THolds::Nothing &&
                                  names.Target != THolds::Folder &&
                                  names.NewFile == THolds::NewPicture;
            return asBefore ? replace(REPLACEFILE_IGNORE_MERGE_ERRORS) : code;
        },
        FBudget, Bytes());
}

TPlacing TNewFileSave::Look(TPlacing placing) {
    placing.Target = Holds(FTarget);
    placing.NewFile = Holds(FNew.Name);
    placing.Backup = Holds(FBackup);
    return placing;
}

// A file that another program deleted while we hold it stays, deleted, for
// as long as we do (its name too, where the delete is not POSIX-style, and
// under Wine): a name found to hold one of ours is looked at again without
// our hold, which then moves to what the name holds now.
THolds TNewFileSave::Holds(const std::wstring& name) {
    const THolds holds = WhatNameHolds(name, FOld.get(), FNewHeld.get());
    if (holds != THolds::OldPicture && holds != THolds::NewPicture) return holds;
    TFileHandle& held = holds == THolds::OldPicture ? FOld : FNewHeld;
    if (!IsDeletePending(held.get())) {
        held.close();
        DWORD code = 0;
        held = HoldFile(name, code);
        if (!held.valid())
            return FailureOf(code) == TFailure::Missing ? THolds::Nothing : THolds::Unknown;
        return holds;
    }
    held.close();
    return WhatNameHolds(name, FOld.get(), FNewHeld.get());
}

void TNewFileSave::MoveName(const std::wstring& from, const std::wstring& to) {
    RetryWhileHeld([&] { return CodeOf(FileCalls.MoveFileEx(from.c_str(), to.c_str(), 0)); },
                   FBudget, Bytes());
}

// Whatever state a step left, the target's name ends up holding the new
// file or the old one, or every file that holds one of the pictures is kept
// under the name the message gives.
void TNewFileSave::Settle(TPlacing placing) {
    for (;;) {
        const TNext next = NextStep(placing);
        switch (next.Step) {
        case TStep::Done:
            FEnded = true;
            return;
        case TStep::RemoveBackup: {
            // No handle of ours may keep the name alive.
            FOld.close();
            const bool gone = DeleteWhenFree(FBackup, FBudget, Bytes());
            FEnded = true;
            if (AfterBackupRemoved(gone ? THolds::Nothing : THolds::Unknown).Step == TStep::Done)
                return;
            FMessages.Raise(TKept::AfterSave);
        }
        case TStep::MoveNewIn:
            MoveName(FNew.Name, FTarget);
            placing.NewMovedIn = true;
            break;
        case TStep::MoveOldBack:
            MoveName(FBackup, FTarget);
            placing.OldMovedBack = true;
            break;
        case TStep::GiveUp:
            GiveUp();
        case TStep::Report:
            FEnded = true;
            FMessages.Raise(next.Kept);
        }
        placing = Look(placing);
    }
}

// The target as it was: the new file goes, and the message says whether it
// could.
void TNewFileSave::GiveUp() {
    FEnded = true;
    if (AfterNewFileRemoved(RemoveNewFile() ? THolds::Nothing : THolds::NewPicture).Step ==
        TStep::Report)
        FMessages.Raise(TKept::Unfinished);
    FMessages.RaiseNotSaved();
}

// Through the handle while it is open: that needs no right to delete in the
// folder beyond the one the file was made with; then by name. True once its
// name is seen free of it.
bool TNewFileSave::RemoveNewFile() {
    if (!FNew.File.valid()) {
        const THolds there = WhatNameHolds(FNew.Name, INVALID_HANDLE_VALUE, FNewHeld.get());
        if (there != THolds::NewPicture && there != THolds::Unknown) {
            FNewHeld.close();
            return true;
        }
    }
    FNewHeld.close(); // no handle of ours may keep the name alive
    return RemoveMadeFile(FNew.File, FNew.Name, FBudget, Bytes());
}
