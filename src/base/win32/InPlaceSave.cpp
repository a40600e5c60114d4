#include "base/win32/InPlaceSave.h"

#include <vector>

#include "base/Errors.h"
#include "base/win32/FileCalls.h"
#include "base/win32/FileIdentity.h"
#include "base/win32/HeldFileRetry.h"
#include "base/win32/LongPath.h"
#include "base/win32/ShownPath.h"
#include "base/win32/WideText.h"

namespace {

constexpr DWORD copyBlock = 1u << 20;

bool Rewind(HANDLE file) {
    return SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) != 0;
}

// From where each file stands to the end of from.
bool CopyRest(HANDLE from, HANDLE to, std::vector<std::uint8_t>& block) {
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, block.data(), copyBlock, &got, nullptr)) return false;
        if (got == 0) return true;
        if (!WriteAllOf(to, block.data(), got)) return false;
    }
}

// The keep file bears the target's name, in the user's temporary folder.
std::wstring KeepFileBeside(const std::wstring& target) {
    std::vector<wchar_t> folder(MAX_PATH + 1);
    const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0 || length >= folder.size()) return {};
    const std::size_t slash = target.find_last_of(L"\\/");
    return SystemPath(std::wstring(folder.data(), length) + target.substr(slash + 1));
}

} // namespace

TInPlaceSave::TInPlaceSave(const std::wstring& target, std::wstring shownPath,
                           unsigned waitMilliseconds)
    : FBlock(copyBlock), FShownPath(std::move(shownPath)), FWait(waitMilliseconds) {
    RetryWhileShared(
        [&] {
            FFile.reset(FileCalls.CreateFile(target.c_str(), GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
            return FFile.valid();
        },
        waitMilliseconds);
    if (!FFile.valid()) throw EFCreateError(Narrow(FShownPath));
    KeepOldBytes(target);
}

void TInPlaceSave::KeepOldBytes(const std::wstring& target) {
    const std::wstring keepAt = KeepFileBeside(target);
    if (!keepAt.empty()) FKeep = CreateSibling(keepAt, GENERIC_READ | GENERIC_WRITE | DELETE);
    if (!FKeep.File.valid()) throw EFCreateError(Narrow(FShownPath));
    if (!CopyRest(FFile.get(), FKeep.File.get(), FBlock) ||
        !FileCalls.FlushFileBuffers(FKeep.File.get()) || !Rewind(FFile.get())) {
        if (!Finish(true))
            throw EFKeptError(TKept::Unfinished, Narrow(FShownPath), ShownPath(FKeep.Name));
        throw EFCreateError(Narrow(FShownPath));
    }
}

// Only where the save was not given up explicitly (a destructor cannot
// raise the error that would name a copy left behind).
TInPlaceSave::~TInPlaceSave() {
    if (!FFinished) Finish(!FTouched || Restore());
}

void TInPlaceSave::Abandon() {
    if (!FFinished) PutBack();
}

void TInPlaceSave::Write(const void* data, std::size_t count) {
    FTouched = true;
    if (!WriteAllOf(FFile.get(), data, count)) {
        PutBack();
        throw EWriteError();
    }
}

// The end is set only once the new bytes are on disk: a file cut short
// before a flush that fails would need room again to be put back.
void TInPlaceSave::Commit() {
    FTouched = true;
    if (!FileCalls.FlushFileBuffers(FFile.get()) || !FileCalls.SetEndOfFile(FFile.get()) ||
        !FileCalls.FlushFileBuffers(FFile.get())) {
        PutBack();
        throw EWriteError();
    }
    if (!Finish(true))
        throw EFKeptError(TKept::AfterSave, Narrow(FShownPath), ShownPath(FKeep.Name));
}

// Every step is checked: the old bytes count as back only when all of them
// are written, the end set after them and the file flushed.
bool TInPlaceSave::Restore() {
    return Rewind(FFile.get()) && Rewind(FKeep.File.get()) &&
           CopyRest(FKeep.File.get(), FFile.get(), FBlock) && FileCalls.SetEndOfFile(FFile.get()) &&
           FileCalls.FlushFileBuffers(FFile.get());
}

// Where the old bytes cannot be put back, or their copy cannot be removed
// after they were, the error names the copy.
void TInPlaceSave::PutBack() {
    const bool restored = !FTouched || Restore();
    const bool copyGone = Finish(restored);
    if (!restored) throw EFKeptError(TKept::NotRestored, Narrow(FShownPath), ShownPath(FKeep.Name));
    if (!copyGone) throw EFKeptError(TKept::CopyLeft, Narrow(FShownPath), ShownPath(FKeep.Name));
}

// The keep file goes once the target holds whole bytes again (through its
// handle, else by name); otherwise it stays, holding the old ones. False
// when it should have gone and is still there.
bool TInPlaceSave::Finish(bool whole) {
    FFinished = true;
    const bool marked = whole && DeleteWhenClosed(FKeep.File.get());
    FKeep.File.close();
    return !whole || marked || DeleteWhenFree(FKeep.Name, FWait);
}
