// Files on Windows, through the wide-character calls so that any file name
// works whatever the system's code page.
#include "platform/FileStreams.h"

#include <windows.h>

#include <algorithm>

#include "platform/Errors.h"
#include "platform/FileHandle.h"

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

namespace {

// ReadFile and WriteFile take a DWORD count.
constexpr std::size_t largestTransfer = 1u << 30;

class TWin32InputFile : public TInputStream {
public:
    TWin32InputFile(TFileHandle file, std::uint64_t size) : FFile(std::move(file)), FSize(size) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        auto* bytes = static_cast<std::uint8_t*>(buffer);
        std::size_t done = 0;
        while (done < count) {
            const auto ask = static_cast<DWORD>(std::min(count - done, largestTransfer));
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
bool CanBeReplaced(const std::filesystem::path& target) {
    const TFileHandle probe(CreateFileW(target.c_str(), DELETE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.Valid();
}

} // namespace

std::unique_ptr<TInputStream> OpenFileForReading(const std::filesystem::path& path) {
    TFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                 nullptr));
    LARGE_INTEGER size;
    if (!file.Valid() || !GetFileSizeEx(file.get(), &size)) throw EFOpenError(PathText(path));
    return std::make_unique<TWin32InputFile>(std::move(file),
                                             static_cast<std::uint64_t>(size.QuadPart));
}

struct TReplacingFile::TImpl {
    std::filesystem::path Target;
    std::filesystem::path Temporary;
    TFileHandle File;
    bool Committed = false;
};

TReplacingFile::TReplacingFile(const std::filesystem::path& target)
    : FImpl(std::make_unique<TImpl>()) {
    FImpl->Target = target;
    // A folder never gives way to a file (ReplaceFileW is not to be trusted
    // with one everywhere).
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw EFCreateError(PathText(target));
    // A file someone holds open without letting it be replaced is refused
    // before anything is written.
    if (attributes != INVALID_FILE_ATTRIBUTES && !CanBeReplaced(target))
        throw EFCreateError(PathText(target));
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : L".";
    wchar_t name[MAX_PATH + 1];
    // Makes the file with a name of its own in the target's folder.
    if (!GetTempFileNameW(folder.c_str(), L"orv", 0, name)) throw EFCreateError(PathText(target));
    FImpl->Temporary = name;
    FImpl->File = TFileHandle(CreateFileW(name, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!FImpl->File.Valid()) {
        DeleteFileW(name);
        throw EFCreateError(PathText(target));
    }
}

TReplacingFile::~TReplacingFile() {
    if (FImpl->Committed) return;
    FImpl->File.Close();
    DeleteFileW(FImpl->Temporary.c_str());
}

void TReplacingFile::Write(const void* data, std::size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
        const auto ask = static_cast<DWORD>(std::min(count, largestTransfer));
        DWORD written = 0;
        if (!WriteFile(FImpl->File.get(), bytes, ask, &written, nullptr) || written == 0)
            throw EWriteError();
        bytes += written;
        count -= written;
    }
}

void TReplacingFile::Commit() {
    if (!FlushFileBuffers(FImpl->File.get()) || !FImpl->File.Close()) throw EWriteError();
    const wchar_t* target = FImpl->Target.c_str();
    const wchar_t* temporary = FImpl->Temporary.c_str();
    // Replacing keeps the target's identity (attributes, security, creation
    // time); a target that does not exist yet is simply moved into place.
    const bool exists = GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES;
    const bool done = exists ? ReplaceFileW(target, temporary, nullptr,
                                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                             : MoveFileExW(temporary, target,
                                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!done) throw EFCreateError(PathText(FImpl->Target));
    FImpl->Committed = true;
}
