#include "base/win32/NewFileSave.h"

#include <algorithm>

#include "base/Errors.h"
#include "base/win32/FileCalls.h"
#include "base/win32/HeldFileRetry.h"
#include "base/win32/ShownPath.h"
#include "base/win32/WideText.h"

namespace {

// A rename to a name that is free; nothing that appeared there is taken over.
bool MoveToFreeName(const std::wstring& from, const std::wstring& to, unsigned wait) {
    return RetryWhileHeld([&] { return FileCalls.MoveFileEx(from.c_str(), to.c_str(), 0) != 0; },
                          wait);
}

} // namespace

TNewFileSave::TNewFileSave(std::wstring target, std::wstring shownPath, std::optional<TFileId> old,
                           std::uint64_t oldBytes, TNewFile file)
    : FTarget(std::move(target)), FShownPath(std::move(shownPath)), FNewFile(std::move(file.Name)),
      FFile(std::move(file.File)), FLongest(file.Longest), FOld(old), FOldBytes(oldBytes) {
    if (!IdentityOf(FFile.get(), FNewId)) {
        Abandon();
        throw EFCreateError(Shown());
    }
}

TNewFileSave::~TNewFileSave() {
    if (!FPlaced && !FKept && !FGone) RemoveNewFile();
}

std::string TNewFileSave::Shown() const {
    return Narrow(FShownPath);
}

// A holder such as a virus scanner reads whichever of the two files it meets.
unsigned TNewFileSave::Wait() const {
    return HeldFileWait(std::max(FOldBytes, FWritten));
}

void TNewFileSave::Write(const void* data, std::size_t count) {
    try {
        WriteAll(FFile.get(), data, count);
    } catch (const EWriteError&) {
        Abandon();
        throw;
    }
    FWritten += count;
}

void TNewFileSave::Commit() {
    try {
        Place();
    } catch (const EFKeptError&) {
        throw;
    } catch (...) {
        Abandon();
        throw;
    }
}

void TNewFileSave::Place() {
    if (!FileCalls.FlushFileBuffers(FFile.get())) throw EWriteError();
    const unsigned wait = Wait();
    if (!FOld) {
        if (RetryWhileHeld([&] { return RenameToFreeName(FFile.get(), FTarget); }, wait)) {
            FPlaced = true;
            FFile.close();
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            throw EFCreateError(Shown());
        // Another program made the name meanwhile: its file is replaced, as
        // one that was there before would be.
        const TNameHolds there = WhatNameHolds(FTarget);
        if (there.Kind != TNameHolds::File) throw EFCreateError(Shown());
        FOld = there.Id;
    }
    // ReplaceFileW opens the new file itself.
    if (!FFile.close()) throw EWriteError();
    FBackup = SiblingName(FTarget, FLongest);
    if (FBackup.empty()) throw EFCreateError(Shown());
    Settle(Replace());
}

// Replacing keeps the target's attributes, permissions and creation time.
bool TNewFileSave::Replace() {
    const auto replace = [&](DWORD flags) {
        return FileCalls.ReplaceFile(FTarget.c_str(), FNewFile.c_str(), FBackup.c_str(), flags,
                                     nullptr, nullptr) != 0;
    };
    return RetryWhileHeld(
        [&] {
            if (replace(0)) return true;
            // Without the right to write the target's permissions (a share
            // with "Change" rights) the replace is refused for their merge
            // alone: then it goes ahead without them.
            const DWORD error = GetLastError();
            const bool asBefore =
                WhatNameHolds(FTarget).Is(*FOld) && WhatNameHolds(FNewFile).Is(FNewId);
            SetLastError(error);
            return error == ERROR_ACCESS_DENIED && asBefore &&
                   replace(REPLACEFILE_IGNORE_MERGE_ERRORS);
        },
        Wait());
}

// Whatever state the replace left, the target's name ends up holding the new
// file or the old one, or both files are kept under the names the error
// gives.
void TNewFileSave::Settle(bool replaced) {
    const unsigned wait = Wait();
    const TNameHolds atTarget = WhatNameHolds(FTarget);
    if (atTarget.Is(FNewId) || (replaced && atTarget.Kind == TNameHolds::Unknown)) {
        FPlaced = true;
        RemoveBackup(atTarget.Is(FNewId));
        return;
    }
    if (atTarget.Is(*FOld)) throw EFCreateError(Shown());
    if (atTarget.Kind == TNameHolds::Nothing) {
        // The old file went (to the backup name, or away) and the new one
        // stopped short: finish the move, or else bring the old file back.
        if (WhatNameHolds(FNewFile).Is(FNewId) && MoveToFreeName(FNewFile, FTarget, wait)) {
            FPlaced = true;
            RemoveBackup(true);
            return;
        }
        if (WhatNameHolds(FBackup).Is(*FOld) && MoveToFreeName(FBackup, FTarget, wait))
            throw EFCreateError(Shown());
    }
    Strand();
}

// The backup goes only once the target's name is known to hold the new file.
void TNewFileSave::RemoveBackup(bool verified) {
    const TNameHolds backup = WhatNameHolds(FBackup);
    if (!backup.MayBe(*FOld)) return;
    if (verified && DeleteWhenFree(FBackup, Wait())) return;
    FKept = true;
    throw EFKeptError(TKept::AfterSave, Shown(), ShownPath(FBackup));
}

// The target's name holds neither picture (another program's file, or one
// that cannot be looked at), or neither could take it back: whatever holds
// the user's pictures stays, under its own name.
void TNewFileSave::Strand() {
    FKept = true;
    const bool oldKept = WhatNameHolds(FBackup).MayBe(*FOld);
    const bool newKept = WhatNameHolds(FNewFile).MayBe(FNewId);
    if (oldKept && newKept)
        throw EFKeptError(TKept::Both, Shown(), ShownPath(FBackup), ShownPath(FNewFile));
    if (newKept) throw EFKeptError(TKept::NewOnly, Shown(), ShownPath(FNewFile));
    if (oldKept) throw EFKeptError(TKept::OldOnly, Shown(), ShownPath(FBackup));
    throw EFCreateError(Shown());
}

// Through the handle while it is open: that needs no right to delete in the
// folder beyond the one the file was made with.
bool TNewFileSave::RemoveNewFile() {
    if (FFile.valid()) {
        const bool marked = DeleteWhenClosed(FFile.get());
        FFile.close();
        if (marked) return true;
    }
    if (!WhatNameHolds(FNewFile).MayBe(FNewId)) return true;
    return DeleteWhenFree(FNewFile, Wait());
}

void TNewFileSave::Abandon() {
    if (FGone || FKept || FPlaced) return;
    FGone = RemoveNewFile();
    if (FGone) return;
    FKept = true;
    throw EFKeptError(TKept::Unfinished, Shown(), ShownPath(FNewFile));
}
