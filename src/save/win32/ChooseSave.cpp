#include "save/win32/ChooseSave.h"

#include "base/Errors.h"
#include "base/win32/FileCalls.h"
#include "base/win32/FileHandle.h"
#include "base/win32/WideText.h"
#include "save/win32/FileIdentity.h"
#include "save/win32/HeldFileRetry.h"
#include "save/win32/InPlaceSave.h"
#include "save/win32/NewFileSave.h"
#include "save/win32/SaveSteps.h"
#include "save/win32/SiblingFiles.h"

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

TTargetKind KindOfTarget(const std::wstring& target, WIN32_FILE_ATTRIBUTE_DATA& data) {
    const DWORD code =
        CodeOf(FileCalls.GetFileAttributesEx(target.c_str(), GetFileExInfoStandard, &data));
    return KindOf(FailureOf(code), code == 0 && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY),
                  code == 0 && (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY));
}

// Replacing a file takes its name away: that needs the right to delete it
// and the leave of every other holder, which is waited for. The check's
// handle is closed at once; the save holds the file by one that asks for
// nothing and so stands in nobody's way.
TFailure MayBeReplaced(const std::wstring& target, THeldFileWait& wait) {
    return RetryWhileHeld(
        [&] {
            const TFileHandle file(
                FileCalls.CreateFile(target.c_str(), DELETE | FILE_READ_ATTRIBUTES, shareAll,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            return FailureOf(CodeOf(file.valid()));
        },
        wait);
}

// The name as the folder holds it, not its 8.3 short form.
std::wstring LongForm(const std::wstring& path) {
    std::wstring longForm(32768, L'\0');
    const DWORD length = FileCalls.GetLongPathName(path.c_str(), longForm.data(),
                                                   static_cast<DWORD>(longForm.size()));
    if (length == 0 || length >= longForm.size()) return path;
    longForm.resize(length);
    return longForm;
}

// The reparse tag of a name, 0 where it has none.
DWORD ReparseTagOf(const std::wstring& target) {
    const TFileHandle name(
        FileCalls.CreateFile(target.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!name.valid() ||
        !FileCalls.GetFileInformationByHandleEx(name.get(), FileAttributeTagInfo, &tag, sizeof tag))
        return 0;
    return tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT ? tag.ReparseTag : 0;
}

// Whether the opened file sits elsewhere than its name says. (Wine shows a
// symbolic link as the file it points to; only the final path of the opened
// file tells it apart.)
bool LeadsElsewhere(const std::wstring& name, HANDLE file) {
    const std::size_t slash = name.find_last_of(L'\\');
    if (slash == std::wstring::npos) return false;
    const TFileHandle folder(FileCalls.CreateFile(name.substr(0, slash + 1).c_str(), 0, shareAll,
                                                  nullptr, OPEN_EXISTING,
                                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const std::wstring fileFinal = FinalPath(file);
    std::wstring folderFinal = folder.valid() ? FinalPath(folder.get()) : std::wstring();
    if (fileFinal.empty() || folderFinal.empty()) return false;
    if (folderFinal.back() != L'\\') folderFinal += L'\\';
    const std::wstring reached = folderFinal + name.substr(slash + 1);
    return CompareStringOrdinal(fileFinal.c_str(), static_cast<int>(fileFinal.size()),
                                reached.c_str(), static_cast<int>(reached.size()),
                                TRUE) != CSTR_EQUAL;
}

std::unique_ptr<TSaveStrategy> InPlace(const std::wstring& target, const std::wstring& shown,
                                       std::vector<std::wstring> earlier, THeldFileWait& wait) {
    auto save = std::make_unique<TInPlaceSave>(target, shown, std::move(earlier), wait);
    save->Start();
    return save;
}

// What earlier saves of target left beside it and in the temporary folder.
std::vector<std::wstring> Leftovers(const std::wstring& target) {
    std::vector<std::wstring> named = SettleLeftovers(target, target);
    const std::wstring keepAt = KeepFileBeside(target);
    if (!keepAt.empty())
        for (std::wstring& path : SettleLeftovers(keepAt, target)) named.push_back(std::move(path));
    return named;
}

} // namespace

std::unique_ptr<TSaveStrategy> ChooseSave(const std::wstring& given, const std::wstring& shown,
                                          THeldFileWait& wait) {
    BeginStep(TSaveStep::CheckTarget);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    TTargetFacts facts{KindOfTarget(given, data)};
    // A file named in its 8.3 short form is saved under its long name, which
    // the names made beside it, and the link check, go by.
    const std::wstring target = facts.Kind == TTargetKind::File ? LongForm(given) : given;
    wait.OldBytes = std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
    TFileHandle old;
    if (facts.Kind == TTargetKind::File) {
        facts.Opened = MayBeReplaced(target, wait);
        if (facts.Opened == TFailure::None) {
            DWORD code = 0;
            // Its permissions go over to the new file.
            old = HoldFile(target, code, FILE_READ_ATTRIBUTES | READ_CONTROL);
            const DWORD links = old.valid() ? LinksOf(old.get()) : 0;
            // A file that cannot be looked at closely is not saved over.
            if (links == 0) facts.Opened = TFailure::Other;
            facts.IsLink =
                links > 0 && IsLink({.Names = links,
                                     .ReparseTag = ReparseTagOf(target),
                                     .LeadsElsewhere = LeadsElsewhere(target, old.get())});
        }
    }
    const TRoad road = RoadFor(facts);
    if (road == TRoad::Refused) {
        if (facts.Opened == TFailure::Held) throw EFHeldError(Narrow(shown));
        throw EFCreateError(Narrow(shown));
    }
    BeginStep(TSaveStep::SettleLeftovers);
    std::vector<std::wstring> earlier = Leftovers(target);
    if (road == TRoad::InPlace) return InPlace(target, shown, std::move(earlier), wait);
    auto save = std::make_unique<TNewFileSave>(target, shown, std::move(old), earlier, wait);
    const TFailure made = save->Start();
    if (made == TFailure::None) return save;
    if (RoadWhenNoNewFile(facts, made) == TRoad::InPlace) {
        save.reset(); // the old file's hold ends before it is opened for writing
        return InPlace(target, shown, std::move(earlier), wait);
    }
    throw EFCreateError(Narrow(shown));
}
