#include "save/win32/InPlaceSave.h"

#include <algorithm>
#include <cstring>

#include "base/Errors.h"
#include "base/win32/FileCalls.h"
#include "base/win32/LongPath.h"
#include "base/win32/ShownPath.h"
#include "base/win32/WideText.h"
#include "save/win32/FileIdentity.h"
#include "save/win32/SaveSteps.h"

namespace {

constexpr DWORD copyBlock = 1u << 20;

bool SeekTo(HANDLE file, std::uint64_t at) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(at);
    return FileCalls.SetFilePointerEx(file, position, nullptr, FILE_BEGIN) != 0;
}

// From where each file stands to the end of from, at most limit bytes.
bool CopyRest(HANDLE from, HANDLE to, std::vector<std::uint8_t>& block,
              std::uint64_t limit = UINT64_MAX) {
    while (limit > 0) {
        const DWORD ask = static_cast<DWORD>(std::min<std::uint64_t>(copyBlock, limit));
        DWORD got = 0;
        if (!FileCalls.ReadFile(from, block.data(), ask, &got, nullptr)) return false;
        if (got == 0) return true;
        if (!WriteAllOf(to, block.data(), got)) return false;
        limit -= got;
    }
    return true;
}

// Whether both files, from their starts, hold the same bytes.
bool SameBytes(HANDLE one, HANDLE other, std::vector<std::uint8_t>& block,
               std::vector<std::uint8_t>& compare) {
    if (!SeekTo(one, 0) || !SeekTo(other, 0)) return false;
    for (;;) {
        DWORD got = 0, otherGot = 0;
        if (!FileCalls.ReadFile(one, block.data(), copyBlock, &got, nullptr) ||
            !FileCalls.ReadFile(other, compare.data(), copyBlock, &otherGot, nullptr) ||
            got != otherGot || std::memcmp(block.data(), compare.data(), got) != 0)
            return false;
        if (got == 0) return true;
    }
}

// 0 when the system does not tell.
std::uint64_t SizeOf(HANDLE file) {
    LARGE_INTEGER size{};
    return FileCalls.GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

bool Flush(HANDLE file) {
    return FileCalls.FlushFileBuffers(file) != 0;
}

} // namespace

std::wstring KeepFileBeside(const std::wstring& target) {
    std::vector<wchar_t> folder(MAX_PATH + 1);
    const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0 || length >= folder.size()) return {};
    const std::size_t slash = target.find_last_of(L"\\/");
    return SystemPath(std::wstring(folder.data(), length) + target.substr(slash + 1));
}

TInPlaceSave::TInPlaceSave(std::wstring target, std::wstring shownPath,
                           std::vector<std::wstring> earlier, THeldFileWait& wait)
    : FTarget(std::move(target)), FShownPath(std::move(shownPath)), FEarlier(std::move(earlier)),
      FBlock(copyBlock), FCompare(copyBlock), FWait(wait) {
    FMessages.Prepare(Narrow(FShownPath), std::string(), ShownPaths(FEarlier));
}

void TInPlaceSave::Start() {
    BeginStep(TSaveStep::OpenInPlace);
    const TFailure opened = RetryWhileHeld(
        [&] {
            FFile.reset(FileCalls.CreateFile(FTarget.c_str(), GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
            return FailureOf(CodeOf(FFile.valid()));
        },
        FWait);
    if (!FFile.valid()) FMessages.RaiseNotSaved(opened == TFailure::Held);
    KeepOldBytes();
}

// The copy holds back its first bytes until all the others are in, so that
// a copy cut short carries the mark of an unfinished file.
void TInPlaceSave::KeepOldBytes() {
    BeginStep(TSaveStep::KeepOldBytes);
    const std::wstring keepAt = KeepFileBeside(FTarget);
    if (keepAt.empty()) FMessages.RaiseNotSaved(false);
    const std::string shown = Narrow(FShownPath), earlier = ShownPaths(FEarlier);
    if (CreateOwnFile(keepAt, FTarget, GENERIC_READ | GENERIC_WRITE | DELETE, FKeep,
                      [&](const std::wstring& name) {
                          FMessages.Prepare(shown, ShownPath(name), earlier);
                      }) != TFailure::None) {
        if (FKeep.File.valid() && !Finish(true)) FMessages.Raise(TKept::Unfinished);
        FMessages.RaiseNotSaved(false);
    }
    const std::uint64_t first = std::min<std::uint64_t>(FWait.OldBytes, heldBackBytes);
    const bool kept = SeekTo(FFile.get(), first) && SeekTo(FKeep.File.get(), first) &&
                      CopyRest(FFile.get(), FKeep.File.get(), FBlock) &&
                      (first == heldBackBytes || FileCalls.SetEndOfFile(FKeep.File.get())) &&
                      SeekTo(FFile.get(), 0) && SeekTo(FKeep.File.get(), 0) &&
                      CopyRest(FFile.get(), FKeep.File.get(), FBlock, first) &&
                      Flush(FKeep.File.get()) && SeekTo(FFile.get(), 0);
    if (!kept) {
        if (!Finish(true)) FMessages.Raise(TKept::Unfinished);
        FMessages.RaiseNotSaved(false);
    }
}

// Only where the save was not given up explicitly (a destructor cannot
// raise the error that would name a copy left behind).
TInPlaceSave::~TInPlaceSave() {
    if (FPhase == TPhase::Ended) return;
    try {
        Finish(FPhase == TPhase::Starting || Restore() == TRestored::Whole);
    } catch (...) { // a destructor cannot say so
    }
}

void TInPlaceSave::Abandon() {
    if (FPhase != TPhase::Ended) PutBack();
}

void TInPlaceSave::Write(const void* data, std::size_t count) {
    BeginStep(TSaveStep::WriteInPlace);
    FPhase = TPhase::Writing;
    if (!WriteAllOf(FFile.get(), data, count)) {
        PutBack();
        throw EWriteError();
    }
}

void TInPlaceSave::Commit() {
    if (FPhase == TPhase::Ended) return;
    FPhase = TPhase::Writing;
    BeginStep(TSaveStep::FinishInPlace);
    for (const TFinishStep step : inPlaceFinish) {
        const bool done = step == TFinishStep::Flush ? Flush(FFile.get())
                                                     : FileCalls.SetEndOfFile(FFile.get()) != 0;
        if (!done) {
            PutBack();
            throw EWriteError();
        }
    }
    if (!Finish(true)) FMessages.Raise(TKept::AfterSave);
    FMessages.RaiseEarlier();
}

// Every step is checked: the old bytes count as back only when all of them
// are written and flushed and the file ends where they do.
TRestored TInPlaceSave::Restore() {
    BeginStep(TSaveStep::PutBack);
    TRestoreFacts facts{.OldSize = FWait.OldBytes};
    facts.CopiedBack = SeekTo(FFile.get(), 0) && SeekTo(FKeep.File.get(), 0) &&
                       CopyRest(FKeep.File.get(), FFile.get(), FBlock);
    facts.EndSet = facts.CopiedBack && FileCalls.SetEndOfFile(FFile.get());
    facts.Flushed = facts.CopiedBack && Flush(FFile.get());
    facts.SizeNow = SizeOf(FFile.get());
    facts.ReadsBackOld = SameBytes(FFile.get(), FKeep.File.get(), FBlock, FCompare);
    return Restored(facts);
}

// Where the old bytes cannot be put back, or their copy cannot be removed
// after they were, the error names the copy.
void TInPlaceSave::PutBack() {
    const TRestored restored = FPhase == TPhase::Starting ? TRestored::Whole : Restore();
    const bool copyGone = Finish(restored == TRestored::Whole);
    if (restored == TRestored::NotRestored) FMessages.Raise(TKept::NotRestored);
    if (restored == TRestored::NotOnDisk || !copyGone) FMessages.Raise(TKept::CopyLeft);
}

// The keep file goes once the target holds whole bytes again (through its
// handle, else by name); otherwise it stays, holding the old ones. False
// when it should have gone and is still there.
bool TInPlaceSave::Finish(bool whole) {
    BeginStep(TSaveStep::RemoveCopy);
    FPhase = TPhase::Ended;
    if (!whole) {
        FKeep.File.close();
        return true;
    }
    return RemoveMadeFile(FKeep.File, FKeep.Name, FWait);
}
