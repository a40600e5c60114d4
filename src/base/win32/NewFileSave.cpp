#include "base/win32/NewFileSave.h"

#include "base/Errors.h"
#include "base/win32/FileCalls.h"
#include "base/win32/HeldFileRetry.h"
#include "base/win32/SiblingFiles.h"

namespace {

// A rename to a name that is free; nothing that appeared there is taken over.
bool MoveToFreeName(const std::wstring& from, const std::wstring& to) {
    return RetryWhileHeld([&] {
        return FileCalls.MoveFileEx(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    });
}

} // namespace

TNewFileSave::TNewFileSave(std::wstring target, std::string shownPath, std::wstring newFile,
                           TFileHandle file)
    : FTarget(std::move(target)), FNewFile(std::move(newFile)), FShownPath(std::move(shownPath)),
      FFile(std::move(file)) {}

TNewFileSave::~TNewFileSave() {
    FFile.close();
    if (!FPlaced && !FStranded) DeleteWhenFree(FNewFile);
}

void TNewFileSave::Write(const void* data, std::size_t count) {
    WriteAll(FFile.get(), data, count);
}

void TNewFileSave::Commit() {
    if (!FileCalls.FlushFileBuffers(FFile.get()) || !FFile.close()) throw EWriteError();
    FPlaced = PutInPlace() || Settle();
    RemoveLeftovers();
    if (!FPlaced) throw EFCreateError(FShownPath);
}

// Replacing keeps the target's identity (attributes, security, creation
// time); a target that does not exist yet is simply moved into place.
bool TNewFileSave::PutInPlace() {
    if (!PathExists(FTarget))
        return RetryWhileHeld([&] {
            return FileCalls.MoveFileEx(FNewFile.c_str(), FTarget.c_str(),
                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        });
    FBackup = SiblingName(FTarget);
    return RetryWhileHeld([&] {
        return FileCalls.ReplaceFile(FTarget.c_str(), FNewFile.c_str(), FBackup.c_str(),
                                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
    });
}

// After a replace or move that failed, whatever state it left: the target's
// name ends up holding the new file or the old one, never neither. True when
// it is the new one.
bool TNewFileSave::Settle() {
    const bool targetThere = PathExists(FTarget), newFileThere = PathExists(FNewFile);
    // Either nothing was renamed, or the new file did take the target's name.
    if (targetThere || FBackup.empty()) return targetThere && !newFileThere;
    // The old file went (to the backup name, or away) and the new one
    // stopped short: finish the move, or else bring the old file back.
    if (newFileThere && MoveToFreeName(FNewFile, FTarget)) return true;
    if (PathExists(FBackup) && MoveToFreeName(FBackup, FTarget)) {
        FBackup.clear();
        return false;
    }
    // Whatever is left of the user's pictures stays, under its own name.
    FStranded = true;
    return false;
}

// The backup goes only once the target's name holds a whole file again.
void TNewFileSave::RemoveLeftovers() {
    if (FStranded || FBackup.empty()) return;
    if (PathExists(FBackup)) DeleteWhenFree(FBackup);
}
