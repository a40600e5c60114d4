// Files on Windows, through the wide-character calls so that any file name
// works whatever the system's code page.
#include "base/FileStreams.h"

#include <windows.h>

#include <algorithm>

#include "base/Errors.h"
#include "base/win32/FileHandle.h"
#include "base/win32/InPlaceSave.h"
#include "base/win32/LongPath.h"
#include "base/win32/NewFileSave.h"
#include "base/win32/SiblingFiles.h"

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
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

// Replacing a file deletes its old contents: that needs every other holder
// to allow deletion.
bool CanBeReplaced(const std::wstring& target) {
    const TFileHandle probe(CreateFileW(target.c_str(), DELETE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.valid();
}

std::wstring FinalPath(HANDLE handle) {
    std::wstring path(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    path.resize(length < path.size() ? length : 0);
    return path;
}

// Whether the target's name leads elsewhere: a symbolic link, or one of
// several hard links to the file. (Wine shows a symbolic link as the file it
// points to; only the final path of the opened file tells it apart.)
bool IsLink(const std::wstring& target, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
    constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const TFileHandle file(
        CreateFileW(target.c_str(), 0, shareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &information)) return false;
    if (information.nNumberOfLinks > 1) return true;
    const std::size_t slash = target.find_last_of(L'\\');
    if (slash == std::wstring::npos) return false;
    const TFileHandle folder(CreateFileW(target.substr(0, slash + 1).c_str(), 0, shareAll, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const std::wstring fileFinal = FinalPath(file.get());
    std::wstring folderFinal = folder.valid() ? FinalPath(folder.get()) : std::wstring();
    if (fileFinal.empty() || folderFinal.empty()) return false;
    if (folderFinal.back() != L'\\') folderFinal += L'\\';
    const std::wstring reached = folderFinal + target.substr(slash + 1);
    return CompareStringOrdinal(fileFinal.c_str(), static_cast<int>(fileFinal.size()),
                                reached.c_str(), static_cast<int>(reached.size()),
                                TRUE) != CSTR_EQUAL;
}

// A save through a new file beside the target; null where the folder takes
// no new file.
std::unique_ptr<TSaveStrategy> NewFileBeside(const std::wstring& target, const std::string& shown) {
    std::wstring newFile;
    TFileHandle file = CreateSibling(target, newFile);
    if (!file.valid()) return nullptr;
    return std::make_unique<TNewFileSave>(target, shown, std::move(newFile), std::move(file));
}

std::unique_ptr<TSaveStrategy> ChooseSave(const std::wstring& target, const std::string& shown) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (auto save = NewFileBeside(target, shown)) return save;
        throw EFCreateError(shown);
    }
    // A folder never gives way to a file, a read-only file is not replaced,
    // and a file someone holds open against deletion is refused before
    // anything is written.
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) ||
        !CanBeReplaced(target))
        throw EFCreateError(shown);
    if (!IsLink(target, attributes))
        if (auto save = NewFileBeside(target, shown)) return save;
    // A link keeps leading to the file it shares, and a folder that takes no
    // new files may still let its files be written.
    return std::make_unique<TInPlaceSave>(target, shown);
}

} // namespace

std::unique_ptr<TInputStream> OpenFileForReading(const std::filesystem::path& path) {
    TFileHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                 nullptr));
    LARGE_INTEGER size;
    if (!file.valid() || !GetFileSizeEx(file.get(), &size)) throw EFOpenError(PathText(path));
    return std::make_unique<TWin32InputFile>(std::move(file),
                                             static_cast<std::uint64_t>(size.QuadPart));
}

struct TReplacingFile::TImpl {
    std::unique_ptr<TSaveStrategy> Save;
};

TReplacingFile::TReplacingFile(const std::filesystem::path& target)
    : FImpl(std::make_unique<TImpl>()) {
    FImpl->Save = ChooseSave(SystemPath(target), PathText(target));
}

TReplacingFile::~TReplacingFile() = default;

void TReplacingFile::Write(const void* data, std::size_t count) {
    FImpl->Save->Write(data, count);
}

void TReplacingFile::Commit() {
    FImpl->Save->Commit();
}
