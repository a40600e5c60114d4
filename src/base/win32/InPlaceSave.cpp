#include "base/win32/InPlaceSave.h"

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
    return FileCalls.SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) != 0;
}

// From where each file stands to the end of from.
bool CopyRest(HANDLE from, HANDLE to, std::vector<std::uint8_t>& block) {
    for (;;) {
        DWORD got = 0;
        if (!FileCalls.ReadFile(from, block.data(), copyBlock, &got, nullptr)) return false;
        if (got == 0) return true;
        if (!WriteAllOf(to, block.data(), got)) return false;
    }
}

// 0 when the system does not tell.
std::uint64_t SizeOf(HANDLE file) {
    LARGE_INTEGER size{};
    return FileCalls.GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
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

TInPlaceSave::TInPlaceSave(std::wstring target, std::wstring shownPath, std::uint64_t oldBytes,
                           TWaitBudget& budget)
    : FTarget(std::move(target)), FShownPath(std::move(shownPath)), FBlock(copyBlock),
      FNotSaved(Narrow(FShownPath)), FBudget(budget), FOldBytes(oldBytes) {}

void TInPlaceSave::Start() {
    RetryWhileHeld(
        [&] {
            FFile.reset(FileCalls.CreateFile(FTarget.c_str(), GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
            return CodeOf(FFile.valid());
        },
        FBudget, FOldBytes);
    if (!FFile.valid()) throw *FNotSaved;
    KeepOldBytes();
}

void TInPlaceSave::KeepOldBytes() {
    const std::wstring keepAt = KeepFileBeside(FTarget);
    if (keepAt.empty()) throw *FNotSaved;
    const std::string shown = Narrow(FShownPath);
    if (CreateSibling(keepAt, GENERIC_READ | GENERIC_WRITE | DELETE, FKeep,
                      [&](const std::wstring& name) {
                          // All or nothing, as the messages are raised later.
                          const std::string where = ShownPath(name);
                          const EFKeptError notRestored(TKept::NotRestored, shown, where),
                              copyLeft(TKept::CopyLeft, shown, where),
                              afterSave(TKept::AfterSave, shown, where),
                              unfinished(TKept::Unfinished, shown, where);
                          FNotRestored = notRestored;
                          FCopyLeft = copyLeft;
                          FAfterSave = afterSave;
                          FUnfinished = unfinished;
                      }) != ERROR_SUCCESS)
        throw *FNotSaved;
    if (!CopyRest(FFile.get(), FKeep.File.get(), FBlock) ||
        !FileCalls.FlushFileBuffers(FKeep.File.get()) || !Rewind(FFile.get())) {
        if (!Finish(true)) throw *FUnfinished;
        throw *FNotSaved;
    }
}

// Only where the save was not given up explicitly (a destructor cannot
// raise the error that would name a copy left behind).
TInPlaceSave::~TInPlaceSave() {
    if (FFinished) return;
    try {
        Finish(!FTouched || Restore());
    } catch (...) { // a destructor cannot say so
    }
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
    if (FFinished) return;
    FTouched = true;
    if (!FileCalls.FlushFileBuffers(FFile.get()) || !FileCalls.SetEndOfFile(FFile.get()) ||
        !FileCalls.FlushFileBuffers(FFile.get())) {
        PutBack();
        throw EWriteError();
    }
    if (!Finish(true)) throw *FAfterSave;
}

// Every step is checked: the old bytes count as back only when all of them
// are written and flushed and the file ends where they do.
bool TInPlaceSave::Restore() {
    const bool copiedBack = Rewind(FFile.get()) && Rewind(FKeep.File.get()) &&
                            CopyRest(FKeep.File.get(), FFile.get(), FBlock);
    const bool endSet = copiedBack && FileCalls.SetEndOfFile(FFile.get());
    const bool flushed = copiedBack && FileCalls.FlushFileBuffers(FFile.get());
    return HoldsOldBytes(copiedBack, flushed, endSet, SizeOf(FFile.get()), FOldBytes);
}

// Where the old bytes cannot be put back, or their copy cannot be removed
// after they were, the error names the copy.
void TInPlaceSave::PutBack() {
    const bool restored = !FTouched || Restore();
    const bool copyGone = Finish(restored);
    if (!restored) throw *FNotRestored;
    if (!copyGone) throw *FCopyLeft;
}

// The keep file goes once the target holds whole bytes again (through its
// handle, else by name); otherwise it stays, holding the old ones. False
// when it should have gone and is still there.
bool TInPlaceSave::Finish(bool whole) {
    FFinished = true;
    if (!whole) {
        FKeep.File.close();
        return true;
    }
    return RemoveMadeFile(FKeep.File, FKeep.Name, FBudget, FOldBytes);
}
