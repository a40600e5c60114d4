// Files on Windows, through the wide-character calls so that any file name
// works whatever the system's code page.
#include "base/FileStreams.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "base/Errors.h"
#include "base/win32/FileCalls.h"
#include "base/win32/FileHandle.h"
#include "base/win32/FileIdentity.h"
#include "base/win32/HeldFileRetry.h"
#include "base/win32/InPlaceSave.h"
#include "base/win32/LongPath.h"
#include "base/win32/NewFileSave.h"
#include "base/win32/ShownPath.h"
#include "base/win32/SiblingFiles.h"
#include "base/win32/WideText.h"

std::string PathText(const std::filesystem::path& path) {
    return Narrow(path.native());
}

namespace {

class TWin32InputFile : public TInputStream {
public:
    TWin32InputFile(TFileHandle file, std::uint64_t size) : FFile(std::move(file)), FSize(size) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        auto* bytes = static_cast<std::uint8_t*>(buffer);
        std::size_t done = 0;
        while (done < count) {
            const auto ask = static_cast<DWORD>(std::min(count - done, largestFileTransfer));
            DWORD got = 0;
            if (!ReadFile(FFile.get(), bytes + done, ask, &got, nullptr)) throw EReadError();
            if (got == 0) break;
            done += got;
        }
        return done;
    }
    void Seek(std::uint64_t position) override {
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(position);
        if (!SetFilePointerEx(FFile.get(), to, nullptr, FILE_BEGIN)) throw EReadError();
    }
    std::uint64_t Size() const override { return FSize; }

private:
    TFileHandle FFile;
    std::uint64_t FSize;
};

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Only a missing file, or a missing folder on the way, leaves the name free;
// a save that cannot see what it would replace does not go ahead.
bool TargetThere(const std::wstring& target, const std::wstring& shown,
                 WIN32_FILE_ATTRIBUTE_DATA& data) {
    if (FileCalls.GetFileAttributesEx(target.c_str(), GetFileExInfoStandard, &data)) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
    throw EFCreateError(Narrow(shown));
}

// Replacing a file takes its name away: that needs the right to delete it
// and the leave of every other holder, which is waited for.
TFileHandle OpenForReplacing(const std::wstring& target, unsigned wait) {
    TFileHandle file;
    RetryWhileShared(
        [&] {
            file.reset(FileCalls.CreateFile(target.c_str(), DELETE | FILE_READ_ATTRIBUTES, shareAll,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                            nullptr));
            return file.valid();
        },
        wait);
    return file;
}

std::wstring FinalPath(HANDLE handle) {
    std::wstring path(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    path.resize(length < path.size() ? length : 0);
    return path;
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

// A symbolic link or a junction; other reparse points (deduplicated,
// compressed or archived files) hold the file itself.
bool IsNameSurrogate(const std::wstring& target) {
    const TFileHandle name(
        CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!name.valid() ||
        !FileCalls.GetFileInformationByHandleEx(name.get(), FileAttributeTagInfo, &tag, sizeof tag))
        return false;
    return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           IsReparseTagNameSurrogate(tag.ReparseTag);
}

// Whether the opened file sits elsewhere than its name says. (Wine shows a
// symbolic link as the file it points to; only the final path of the opened
// file tells it apart.)
bool LeadsElsewhere(const std::wstring& name, HANDLE file) {
    const std::size_t slash = name.find_last_of(L'\\');
    if (slash == std::wstring::npos) return false;
    const TFileHandle folder(CreateFileW(name.substr(0, slash + 1).c_str(), 0, shareAll, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const std::wstring fileFinal = FinalPath(file);
    std::wstring folderFinal = folder.valid() ? FinalPath(folder.get()) : std::wstring();
    if (fileFinal.empty() || folderFinal.empty()) return false;
    if (folderFinal.back() != L'\\') folderFinal += L'\\';
    const std::wstring reached = folderFinal + name.substr(slash + 1);
    return CompareStringOrdinal(fileFinal.c_str(), static_cast<int>(fileFinal.size()),
                                reached.c_str(), static_cast<int>(reached.size()),
                                TRUE) != CSTR_EQUAL;
}

// Whether the target's name leads elsewhere: a symbolic link or junction, or
// one of several hard links to the file.
bool IsLink(const std::wstring& target, HANDLE file, DWORD links) {
    return links > 1 || IsNameSurrogate(target) || LeadsElsewhere(target, file);
}

std::unique_ptr<TSaveStrategy> NewFileSave(const std::wstring& target, const std::wstring& shown,
                                           std::optional<TFileId> old, std::uint64_t oldBytes) {
    TNewFile file = CreateSibling(target);
    if (!file.File.valid()) return nullptr;
    return std::make_unique<TNewFileSave>(target, shown, old, oldBytes, std::move(file));
}

std::unique_ptr<TSaveStrategy> ChooseSave(const std::wstring& given, const std::wstring& shown) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!TargetThere(given, shown, data)) {
        if (auto save = NewFileSave(given, shown, std::nullopt, 0)) return save;
        throw EFCreateError(Narrow(shown));
    }
    // A file named in its 8.3 short form is saved under its long name, which
    // the names made beside it, and the link check, go by.
    const std::wstring target = LongForm(given);
    // A folder never gives way to a file, and a read-only file is not replaced.
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        throw EFCreateError(Narrow(shown));
    const std::uint64_t oldBytes = std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
    const unsigned wait = HeldFileWait(oldBytes);
    TFileHandle old = OpenForReplacing(target, wait);
    // The look at the old file ends before it is opened for writing.
    const auto inPlace = [&] {
        old.close();
        return std::make_unique<TInPlaceSave>(target, shown, wait);
    };
    // A file that may be written but not deleted (a folder with the right
    // to write and not to modify) keeps its name and takes the new bytes.
    if (!old.valid() && GetLastError() == ERROR_ACCESS_DENIED) return inPlace();
    TFileId oldId;
    DWORD links = 0;
    if (!old.valid() || !IdentityOf(old.get(), oldId, &links)) throw EFCreateError(Narrow(shown));
    // A link keeps leading to the file it shares.
    if (IsLink(target, old.get(), links)) return inPlace();
    old.close();
    if (auto save = NewFileSave(target, shown, oldId, oldBytes)) return save;
    // A folder that takes no new files may still let its files be written;
    // any other failure means writes are failing, and the safety of a new
    // file is not given up for that.
    if (GetLastError() == ERROR_ACCESS_DENIED) return inPlace();
    throw EFCreateError(Narrow(shown));
}

} // namespace

std::unique_ptr<TInputStream> OpenFileForReading(const std::filesystem::path& path) {
    TFileHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                 nullptr));
    // A device, a pipe or a console is no file to read a picture from: it
    // would read as an empty one, or never end.
    LARGE_INTEGER size;
    if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK ||
        !GetFileSizeEx(file.get(), &size))
        throw EFOpenError(PathText(path));
    return std::make_unique<TWin32InputFile>(std::move(file),
                                             static_cast<std::uint64_t>(size.QuadPart));
}

struct TReplacingFile::TImpl {
    std::unique_ptr<TSaveStrategy> Save;
};

TReplacingFile::TReplacingFile(const std::filesystem::path& target)
    : FImpl(std::make_unique<TImpl>()) {
    FImpl->Save = ChooseSave(SystemPath(target), target.native());
}

TReplacingFile::~TReplacingFile() = default;

void TReplacingFile::Write(const void* data, std::size_t count) {
    FImpl->Save->Write(data, count);
}

void TReplacingFile::Commit() {
    FImpl->Save->Commit();
}

void TReplacingFile::Abandon() {
    FImpl->Save->Abandon();
}
