#include "save/win32/NewFileSave.h"

#include <algorithm>
#include <cstring>

#include "base/Errors.h"
#include "base/win32/FileCalls.h"
#include "base/win32/ShownPath.h"
#include "base/win32/WideText.h"
#include "save/win32/FileIdentity.h"
#include "save/win32/SaveSteps.h"

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// What a replace keeps of the old file's attributes (a read-only target is
// never replaced).
constexpr DWORD attributesKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool WriteAt(HANDLE file, std::uint64_t at, const void* data, std::size_t count) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(at);
    return FileCalls.SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
           WriteAllOf(file, data, count);
}

// The old file's permissions, as its own (explicit) and whether it takes
// its folder's: the new file sits in the same folder.
TFailure CarryPermissions(HANDLE from, HANDLE to) {
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD got = FileCalls.GetSecurityInfo(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                                nullptr, nullptr, &acl, nullptr, &descriptor);
    if (got != ERROR_SUCCESS) return FailureOf(got);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION which =
        DACL_SECURITY_INFORMATION |
        (control & SE_DACL_PROTECTED ? PROTECTED_DACL_SECURITY_INFORMATION
                                     : UNPROTECTED_DACL_SECURITY_INFORMATION);
    const DWORD set =
        FileCalls.SetSecurityInfo(to, SE_FILE_OBJECT, which, nullptr, nullptr, acl, nullptr);
    LocalFree(descriptor);
    return FailureOf(set);
}

} // namespace

TNewFileSave::TNewFileSave(std::wstring target, std::wstring shownPath, TFileHandle old,
                           std::vector<std::wstring> earlier, THeldFileWait& wait)
    : FTarget(std::move(target)), FShownPath(std::move(shownPath)), FShown(Narrow(FShownPath)),
      FEarlier(std::move(earlier)), FOld(std::move(old)), FWait(wait) {}

TFailure TNewFileSave::Start() {
    BeginStep(TSaveStep::MakeNewFile);
    const std::string earlier = ShownPaths(FEarlier);
    const TFailure made = CreateOwnFile(
        FTarget, FTarget, GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES | WRITE_DAC, FNew,
        [&](const std::wstring& name) { FMessages.Prepare(FShown, ShownPath(name), earlier); });
    if (made != TFailure::None) {
        if (FNew.File.valid()) RemoveNewFile(TPhase::Writing);
        return made;
    }
    FPhase = TPhase::Writing;
    DWORD code = 0;
    FNewHeld = HoldFile(FNew.Name, code);
    if (!FNewHeld.valid() || !CanBeKnown(FNewHeld.get())) NotSaved(false);
    return TFailure::None;
}

TNewFileSave::~TNewFileSave() {
    if (FPhase == TPhase::Ended) return;
    try {
        RemoveNewFile(FPhase);
    } catch (...) { // a destructor cannot say so
    }
}

void TNewFileSave::Write(const void* data, std::size_t count) {
    BeginStep(TSaveStep::WriteNewFile);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The first bytes wait in memory; the mark stands in their place.
    while (count > 0 && FWritten < heldBackBytes) {
        FFirst[static_cast<std::size_t>(FWritten++)] = *bytes++;
        --count;
    }
    if (count > 0 && !WriteAllOf(FNew.File.get(), bytes, count)) {
        Abandon();
        throw EWriteError();
    }
    FWritten += count;
    FWait.NewBytes = FWritten;
}

// The first bytes go in last, and the whole is flushed: from here on the
// file is a complete picture.
bool TNewFileSave::FinishNewFile() {
    BeginStep(TSaveStep::FinishNewFile);
    const std::size_t first =
        static_cast<std::size_t>(std::min<std::uint64_t>(FWritten, heldBackBytes));
    if (!WriteAt(FNew.File.get(), 0, FFirst.data(), first)) return false;
    if (FWritten < heldBackBytes && !FileCalls.SetEndOfFile(FNew.File.get())) return false;
    return FileCalls.FlushFileBuffers(FNew.File.get()) != 0;
}

void TNewFileSave::Commit() {
    if (FPhase == TPhase::Ended) return;
    if (!FinishNewFile()) {
        Abandon();
        throw EWriteError();
    }
    FPhase = TPhase::Complete;
    FTargetWasFree = !FOld.valid();
    // Another program's file or folder that took the name meanwhile stays.
    BeginStep(TSaveStep::LookBeforeRename);
    if (BeforeRename(FTargetWasFree, Holds(FTarget)) == TBeforeRename::NotSaved) NotSaved(false);
    if (!FTargetWasFree && !GoesOnWithoutPermissions(CarryOver())) NotSaved(false);
    FOld.close();
    FPhase = TPhase::Placing;
    for (TAfterRename seen{.TargetWasFree = FTargetWasFree};;) {
        BeginStep(TSaveStep::RenameOver);
        seen.Said = RenameOver();
        BeginStep(TSaveStep::LookAfterRename);
        seen.Target = Holds(FTarget);
        seen.NewFile = Holds(FNew.Name);
        switch (AfterRename(seen)) {
        case TAfter::Saved:
            FPhase = TPhase::Ended;
            FNew.File.close();
            FNewHeld.close();
            FMessages.RaiseEarlier();
            return;
        case TAfter::RenameAgain:
            ++seen.TakenButFree;
            continue;
        case TAfter::NotSaved:
            NotSaved(false);
        case TAfter::NotSavedHeld:
            NotSaved(true);
        }
    }
}

void TNewFileSave::Abandon() {
    if (FPhase == TPhase::Ended) return;
    const TPhase phase = FPhase;
    FPhase = TPhase::Ended;
    if (!RemoveNewFile(phase)) FMessages.Raise(KeptWhenNewFileStays(phase));
}

// What ReplaceFileW would keep of the old file: its attributes, creation
// time and permissions. Returns how carrying the permissions failed (the
// rest goes on regardless: a file system that keeps no creation time still
// takes the picture).
TFailure TNewFileSave::CarryOver() {
    BeginStep(TSaveStep::CarryOver);
    FILE_BASIC_INFO old{}, made{};
    if (FileCalls.GetFileInformationByHandleEx(FOld.get(), FileBasicInfo, &old, sizeof old) &&
        FileCalls.GetFileInformationByHandleEx(FNew.File.get(), FileBasicInfo, &made,
                                               sizeof made)) {
        made.CreationTime = old.CreationTime;
        made.FileAttributes = (old.FileAttributes & attributesKept) | FILE_ATTRIBUTE_ARCHIVE;
        FileCalls.SetFileInformationByHandle(FNew.File.get(), FileBasicInfo, &made, sizeof made);
    }
    return CarryPermissions(FOld.get(), FNew.File.get());
}

TFailure TNewFileSave::RenameOver() {
    return RetryWhileHeld(
        [&] {
            const TFailure failure = FailureOf(
                FTargetWasFree ? RenameToFreeName(FNew.File.get(), FTarget)
                               : ::RenameOver(FNew.File.get(), FTarget, FPosixUnsupported));
            if (failure != TFailure::Denied) return failure;
            // Whether it is a holder that stopped the rename: the save
            // itself may still open the target for delete.
            const TFileHandle probe(FileCalls.CreateFile(FTarget.c_str(),
                                                         DELETE | FILE_READ_ATTRIBUTES, shareAll,
                                                         nullptr, OPEN_EXISTING, 0, nullptr));
            return RenameFailure(failure, FailureOf(CodeOf(probe.valid())));
        },
        FWait);
}

THolds TNewFileSave::Holds(const std::wstring& name) const {
    return WhatNameHolds(name, FOld.valid() ? FOld.get() : INVALID_HANDLE_VALUE,
                         FNewHeld.valid() ? FNewHeld.get() : INVALID_HANDLE_VALUE);
}

// The target as it was: the new file goes, and the message says whether it
// could, and why the save stopped.
void TNewFileSave::NotSaved(bool held) {
    const TPhase phase = FPhase;
    FPhase = TPhase::Ended;
    if (!RemoveNewFile(phase)) FMessages.Raise(KeptWhenNewFileStays(phase));
    FMessages.RaiseNotSaved(held);
}

// Through the handle while it is open: that needs no right to delete in the
// folder beyond the one the file was made with; then by name. Once the
// rename has been tried the handle may be the target's, and the file goes
// by its own name only, where that is seen to hold it. True once its name
// is seen free of it.
bool TNewFileSave::RemoveNewFile(TPhase phase) {
    BeginStep(TSaveStep::RemoveNewFile);
    FOld.close();
    if (phase == TPhase::Placing || !FNew.File.valid()) {
        FNew.File.close();
        const THolds there = Holds(FNew.Name);
        FNewHeld.close(); // no handle of ours may keep the name alive
        if (there == THolds::Unknown) return false;
        return there != THolds::NewPicture || DeleteWhenFree(FNew.Name, FWait);
    }
    FNewHeld.close();
    return RemoveMadeFile(FNew.File, FNew.Name, FWait);
}
